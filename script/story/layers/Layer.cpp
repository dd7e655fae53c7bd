/*
 * Holds the one list of story layers and the operations that search it, order it and empty it. An
 * entry owns what it shows, so removing it from the list is what frees its plane reference or
 * sprite. Exact lookups ignore letter case, and the plane and sprite finders build on them; the
 * prefix lookup serves looser naming. The pending steps and the last layer name are shared state
 * that the script commands fill and use.
 */
#include "script/story/layers/Layer.h"

#include <algorithm>
#include <cstring>

#include "engine/gfx/Sprite.h"
#include "platform/win32/Strings.h"
#include "script/story/StoryScene.h"

LayerList g_LayerList;
std::string g_LastLayerName;
LayerSteps g_PendingSteps;
int32_t g_SpriteNameCounter = 0;

namespace {

bool SameName(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

// A null pattern removes every layer, "*BG" removes all but "BG", and "BG" removes just the layers
// of that name.
bool Removes(const char* pattern, const std::string& name)
{
    if (pattern == nullptr)
        return true;
    if (pattern[0] == '*')
        return !SameName(name, pattern + 1);
    return SameName(name, pattern);
}

bool ComesBefore(const LayerEntry& a, const LayerEntry& b)
{
    if (a.priority != b.priority)
        return a.priority < b.priority;
    return a.plane != nullptr && b.plane != nullptr && a.plane->m_x > b.plane->m_x;
}

} // namespace

LayerEntry::LayerEntry(int32_t kind, int32_t priority, std::string name, CLayer* plane, LayerSprite* sprite)
    : kind(kind), priority(priority), name(std::move(name)), plane(plane), sprite(sprite)
{
}

// Runs when the list drops the entry. Copying is deleted because two copies would release the same
// plane and sprite twice.
LayerEntry::~LayerEntry()
{
    if (plane != nullptr)
        plane->Release();
    DeleteLayerSprite(sprite);
}

void DeleteLayerSprite(LayerSprite* sprite)
{
    if (sprite == nullptr)
        return;
    DeleteSprite(sprite->sprite);
    delete sprite;
}

void ReleaseLayers(const char* pattern)
{
    g_LayerList.remove_if([pattern](const LayerEntry& entry) { return Removes(pattern, entry.name); });
}

// Both passes sort every frame and the list is nearly always in order
// already; list::sort would relink every node even then.
void SortLayerList()
{
    if (!std::is_sorted(g_LayerList.begin(), g_LayerList.end(), ComesBefore))
        g_LayerList.sort(ComesBefore);
}

LayerEntry* FindLayerEntry(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const size_t length = std::strlen(name);
    // The size test keeps the comparison inside the entry's name. "BG" finds "BG2" if that stands
    // earlier in the list, so the result depends on the current order.
    for (LayerEntry& entry : g_LayerList)
        if (entry.name.size() >= length && CompareCp932NoCase(entry.name.data(), length, name, length) == 0)
            return &entry;
    return nullptr;
}

LayerEntry* FindNamedLayerEntry(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (LayerEntry& entry : g_LayerList)
        if (SameName(entry.name, name))
            return &entry;
    return nullptr;
}

CLayer* FindLayer(const char* name)
{
    const LayerEntry* entry = FindNamedLayerEntry(name);
    return entry != nullptr ? entry->plane : nullptr;
}

LayerSprite* FindLayerSprite(const char* name)
{
    const LayerEntry* entry = FindNamedLayerEntry(name);
    return entry != nullptr ? entry->sprite : nullptr;
}
