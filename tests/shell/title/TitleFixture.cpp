/*
 * Puts the title's globals into a known state around each test, places items by hand and searches
 * the recorded calls. The globals are set before InitTitle, and the title is released before they
 * are reset.
 */
#include "tests/shell/title/TitleFixture.h"

#include "core/ScreenLayout.h"
#include "core/GameMode.h"
#include "core/TitleFlags.h"
#include "shell/title/TitleMode.h"
#include "shell/title/TitleScriptFunctions.h"

void TitleFixture::SetUp()
{
    g_ScreenScale = 1.0;
    g_ScreenRect = {0, 0, 800, 600};
    g_GameMode = MODE_ADV;
    g_TitleFlags = TitleFlags();
    g_TitleMode = -1;
    g_TitleMouseWait = 0.0;
    InitTitle();
}

void TitleFixture::TearDown()
{
    ReleaseTitle();
    g_TitleFlags = TitleFlags();
    g_GameMode = MODE_NONE;
}

TitleItem& TitleFixture::AddItem(RECT rect, int32_t click, int32_t right, const char* label, int32_t layer)
{
    TitleItemRecord record;
    record.id = static_cast<int32_t>(g_Title->items.size());
    record.param1 = layer;
    record.script = "*";
    record.label = label;
    TitleCell cell;
    cell.rect = rect;
    cell.clickResult = click;
    cell.rightResult = right;
    // The list owns items through pointers, so the returned reference survives later additions.
    g_Title->items.push_back(std::make_unique<TitleItem>(record.id, record, cell));
    return *g_Title->items.back();
}

int TitleFixture::Count(const std::string& text) const
{
    int count = 0;
    // Counts calls, not occurrences; a partial text such as "SetVar(Result" matches whatever the
    // value.
    for (const std::string& call : calls)
        count += call.find(text) != std::string::npos;
    return count;
}
