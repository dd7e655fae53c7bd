// One page of the message window (a name and four lines, two with ruby) laid
// out and drawn into the text planes, against the same lines (ruby left out)
// drawn straight with D3DFont::Draw. The ratio MessagePageLayout /
// MessagePageFontDraw is the cost of the layout, the ruby, the name laid
// out again with each line and the second (mask) copy of each line; the
// goal is 2.75 or less. Each glyph is one draw of the GL driver, whose own
// work is some 82% of either side's instructions (the layout and the font
// under 10%): the page draws 196 glyphs against 84, and the driver's work
// alone makes the ratio 2.55 (2.60 in all). The CPU time measured 2.07 to
// 2.18 on a quiet machine and up to 2.6 on a busy one.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstring>

#include "tools/common/HeadlessDevice.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/Gdiplus.h"
#include "script/story/MessageGeometry.h"
#include "script/story/MessageText.h"
#include "script/story/MessageWindowState.h"
#include "script/story/TextPlanes.h"
#include "core/Settings.h"

namespace {

const char* const kLines[4] = {
    "おはよう！　今日はいよいよ{冒険/ぼうけん}の日だね。",
    "長い坂道を朝から歩いた{旅人/たびびと}は、夕方やっと村に着いた。",
    "門番が笑って手を振っている。",
    "「さあ、行こう。みんなが待っているよ」",
};
const char* const kPlainLines[4] = {
    "　おはよう！　今日はいよいよ冒険の日だね。",
    "　長い坂道を朝から歩いた旅人は、夕方やっと村に着いた。",
    "　門番が笑って手を振っている。",
    "「さあ、行こう。みんなが待っているよ」",
};

class PageScene {
public:
    PageScene()
    {
        MakeHeadlessDevice(800, 600);
        InitGdiplus();
        ResetSettingsToDefaults();
        ComputeMessageGeometry();
        CreateTextPlanes();
    }
    ~PageScene()
    {
        ReleaseTextPlanes();
        ReleaseAllFonts();
        ShutdownGdiplus();
        ReleaseHeadlessDevice();
    }

    static void LayOutPage()
    {
        _name("ミナ");
        for (const char* line : kLines)
            _text(line);
        glFinish();
    }
};

void MessagePageLayout(benchmark::State& state)
{
    PageScene scene;
    PageScene::LayOutPage(); // glyph cells filled
    for (auto _ : state)
        PageScene::LayOutPage();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MessagePageLayout)->Unit(benchmark::kMillisecond);

void MessagePageFontDraw(benchmark::State& state)
{
    PageScene scene;
    LOGFONTA description{};
    description.lfHeight = g_MessageGeometry.lineCell;
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = SHIFTJIS_CHARSET;
    description.lfQuality = ANTIALIASED_QUALITY;
    std::strcpy(description.lfFaceName, "ＭＳ ゴシック");
    D3DFont* font = nullptr;
    D3D_CreateFont(&font, &description, 256, 0);
    auto drawPage = [&] {
        font->Draw(58, 446, "ミナ", nullptr, TRUE);
        for (int i = 0; i < 4; ++i)
            font->Draw(36, 476 + 30 * i, kPlainLines[i], nullptr, TRUE);
        glFinish();
    };
    drawPage();
    for (auto _ : state)
        drawPage();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MessagePageFontDraw)->Unit(benchmark::kMillisecond);

} // namespace
