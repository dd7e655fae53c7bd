// A page of 200 Japanese characters drawn with a D3DFont: the first draw
// renders every character into a glyph cell (cold), a second draw finds them
// all in their cells (warm). The ratio FontPageWarm / FontPageCold is what
// the cell cache saves; the goal is 0.2 or less.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstring>
#include <string>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/Gdiplus.h"
#include "tools/common/HeadlessDevice.h"

namespace {

constexpr int kPageCharacters = 200;
constexpr int kCharactersPerLine = 25;

// 200 characters, kana and kanji, in lines of 25.
std::string MakePage()
{
    static const char kText[] = "むかしむかしある山の奥に小さな村がありました。村人たちは毎朝早く起きて畑を耕し、"
                                "夕方には川で魚を釣って暮らしていました。ある日、旅の剣士が村を訪れ、"
                                "地下に広がる迷宮の話を聞かせました。";
    std::string page;
    for (int count = 0; count < kPageCharacters;) {
        for (size_t i = 0; i + 1 < sizeof kText && count < kPageCharacters; i += 2) {
            page.append(kText + i, 2);
            if (++count % kCharactersPerLine == 0)
                page += '\n';
        }
    }
    return page;
}

class FontScene {
public:
    FontScene()
    {
        MakeHeadlessDevice(800, 600);
        InitGdiplus();
        std::strcpy(m_description.lfFaceName, "ＭＳ ゴシック");
        m_description.lfHeight = 20;
        m_description.lfWeight = 700;
        m_description.lfCharSet = SHIFTJIS_CHARSET;
        m_description.lfQuality = ANTIALIASED_QUALITY;
    }
    ~FontScene()
    {
        ReleaseAllFonts();
        ShutdownGdiplus();
        ReleaseHeadlessDevice();
    }

    // A font with empty cells, large enough for the whole page.
    D3DFont* NewFont()
    {
        ReleaseAllFonts();
        D3DFont* font = nullptr;
        D3D_CreateFont(&font, &m_description, 512, 0);
        return font;
    }

    void DrawPage(D3DFont* font)
    {
        font->Draw(0, 0, m_page.c_str(), nullptr, TRUE);
        // Waits for the frame: a draw counts only once GL has done it.
        glFinish();
    }

private:
    LOGFONTA m_description{};
    std::string m_page = MakePage();
};

void FontPageCold(benchmark::State& state)
{
    FontScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        D3DFont* font = scene.NewFont();
        state.ResumeTiming();
        scene.DrawPage(font);
    }
    state.SetItemsProcessed(state.iterations() * kPageCharacters);
}
BENCHMARK(FontPageCold)->Unit(benchmark::kMillisecond);

void FontPageWarm(benchmark::State& state)
{
    FontScene scene;
    D3DFont* font = scene.NewFont();
    scene.DrawPage(font);
    for (auto _ : state)
        scene.DrawPage(font);
    state.SetItemsProcessed(state.iterations() * kPageCharacters);
}
BENCHMARK(FontPageWarm)->Unit(benchmark::kMillisecond);

} // namespace
