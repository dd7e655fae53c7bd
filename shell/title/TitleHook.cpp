/*
 * Keeps hook records on a stack and mirrors its top in g_TitleHook, the record that CallTitleHook
 * sends events to. Push and pop both end by refreshing that mirror.
 */
#include "shell/title/TitleHook.h"

#include <memory>
#include <vector>

TitleHookRecord* g_TitleHook = nullptr;

namespace {
// Holding pointers keeps each record's address fixed when the vector grows, so g_TitleHook
// survives the reallocation.
std::vector<std::unique_ptr<TitleHookRecord>> g_hookStack;

void TakeTop() { g_TitleHook = g_hookStack.empty() ? nullptr : g_hookStack.back().get(); }
} // namespace

void PushTitleHook(TitleHookCallback callback, void* userData)
{
    auto record = std::make_unique<TitleHookRecord>();
    record->callback = callback;
    record->userData = userData;
    g_hookStack.push_back(std::move(record));
    TakeTop();
}

bool PopTitleHook(TitleHookRecord* record)
{
    if (record == nullptr || g_hookStack.empty())
        return false;
    if (record->callback != nullptr)
        record->callback(record, kTitleHookRemoved, 0, 0.0, record->userData);
    const size_t before = g_hookStack.size();
    g_hookStack.pop_back();
    TakeTop();
    return g_hookStack.size() < before;
}

int32_t CallTitleHook(int32_t event, intptr_t argument, double time)
{
    // 1 is the answer that vetoes nothing, so callers need no check for an empty stack.
    if (g_TitleHook == nullptr || g_TitleHook->callback == nullptr)
        return 1;
    return g_TitleHook->callback(g_TitleHook, event, argument, time, g_TitleHook->userData);
}
