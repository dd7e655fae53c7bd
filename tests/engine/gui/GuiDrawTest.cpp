/*
 * Exercises the GUI with a real Direct3D device: frame borders, window placement, balloons,
 * drawing order, fitted fonts and the pointer target. The fixture fills a program folder with
 * pictures and metrics; the tests then load the pictures, make windows whose messages go to a
 * recorder, and step time and input with Frame or paint with DrawGui. Much of the GUI state is
 * global (metrics, frame pictures, windows, balloons), so the teardown has to empty it before the
 * next test. Drawing happens between BeginScene and EndScene, and DrawGui paints a window again
 * only after an update.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/files/DataPath.h"
#include "engine/gui/GuiBalloon.h"
#include "engine/gui/GuiFrame.h"
#include "engine/gui/GuiText.h"
#include "engine/gui/GuiState.h"
#include "engine/gui/GuiWindow.h"
#include "engine/gfx/Gdiplus.h"
#include "engine/files/LittleEndian.h"
#include "platform/win32/Messages.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/platform/GoldenImage.h"
#include "tests/support/GuiFixture.h"

namespace {

// A headless 320 x 240 device with the frame and balloon pictures (the
// sample game's) in a program folder of its own.
class GuiDrawTest : public D3DApplicationFixture, protected GuiTestBench {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        BeginGuiTest();
        m_host.screenWidth = 320;
        m_host.screenHeight = 240;
        InitGdiplus();
        // The environment variable has to be set: a std::string can't be built from the null that
        // getenv returns for an unset one.
        const std::string pictures = std::string(std::getenv("TAMARO_FIXTURES")) + "/gui/";
        std::filesystem::create_directories(m_folders.Program("bmp"));
        for (const char* name : {"frame0.png", "frame1.png", "frame2.png", "frame3.png", "frame4.png", "baloon.png"})
            std::filesystem::copy_file(pictures + name, m_folders.Program("bmp/") + name);
        WriteFrameMetrics(kGuiFrameMetricsSize);
    }

    void TearDown() override
    {
        EndGuiTest();
        // The loop removes nothing itself. It ends because a balloon's destructor takes the
        // balloon out of the list.
        while (!g_GuiBalloons.empty())
            delete g_GuiBalloons.back();
        ReleaseGuiFrameImages();
        // The metrics are a global that outlives the fixture; left filled, they would set the
        // borders of windows in later tests.
        g_GuiFrameMetrics = {};
        D3DApplicationFixture::TearDown();
    }

    // The sample's metrics, cut or padded to the size.
    void WriteFrameMetrics(size_t size)
    {
        const int32_t metrics[12] = {6, 6, 3, 3, 3, 3, 8, 0, 0, 6, 0, -6};
        std::string bytes(size, '\0');
        // Only whole values are stored. With 47 bytes the first 11 fit and the last 3 bytes stay
        // zero; with 49 the 12 values are followed by one zero byte.
        for (size_t i = 0; i < 12 && 4 * i + 4 <= size; ++i)
            StoreLE32(bytes.data() + 4 * i, static_cast<uint32_t>(metrics[i]));
        m_folders.root.Write("program/data/frame.dat", bytes);
        LoadGuiFrameMetrics();
    }
};

// The index goes before the file name's extension; a double-byte character
// ending in the byte of '\\' (表, ソ, 能, 十) separates no folder.
TEST(NumberedImagePathTest, TheIndexGoesBeforeTheFileNamesExtension)
{
    const struct {
        const char* path;
        const char* numbered;
    } cases[] = {
        {"bmp\\frame.png", "bmp\\frame2.png"},
        {"bmp.v2/frame", "bmp.v2/frame2"},
        {"bmp\\waku.表", "bmp\\waku2.表"},
        {"ソ.v2\\能.ｶ十", "ソ.v2\\能2.ｶ十"},
        {"ｳｨﾝﾄﾞｳ\\十.bmp", "ｳｨﾝﾄﾞｳ\\十2.bmp"},
    };
    // A dot counts as the start of an extension only after the last real separator: "bmp.v2/frame"
    // has none in its file name, so the 2 goes at the end. In "bmp\\waku.表" the last byte must not
    // pass for a separator, or the dot would seem to belong to a folder.
    for (const auto& c : cases)
        EXPECT_EQ(NumberedImagePath(c.path, 2), c.numbered) << c.path;
}

TEST_F(GuiDrawTest, BorderSizesComeFromTheMetricsOrHalfThePictures)
{
    struct Case {
        const char* what;
        size_t metricsSize;
        const char* pictures; // null: none
        int32_t side, top, cornerWidth;
    };
    const Case cases[] = {
        {"metrics of 48 bytes", 48, "frame.png", 6, 6, 6},
        {"47 bytes are ignored: half the pictures", 47, "frame.png", 6, 6, 6},
        {"49 bytes are ignored too", 49, "frame.png", 6, 6, 6},
        {"no pictures: no border even with metrics", 48, nullptr, 0, 0, 0},
        {"a missing picture set", 48, "none.png", 0, 0, 0},
    };
    for (const Case& c : cases) {
        WriteFrameMetrics(c.metricsSize);
        // The sample's metrics and half its pictures both come to 6, so the window's sizes can't
        // show which of the two was used. The zeroed globals show that a file of the wrong size
        // was dropped whole.
        if (c.metricsSize != kGuiFrameMetricsSize) {
            EXPECT_EQ(g_GuiFrameMetrics.sideWidth, 0) << c.what;
            EXPECT_EQ(g_GuiFrameMetrics.scrollBarX, 0) << c.what;
        }
        // The pictures are loaded before the window is made, because the sizes are read straight
        // after its creation. A null path stands for having no pictures.
        LoadGuiFrameImages(c.pictures != nullptr ? MakeDataPath(kAssetPicture, c.pictures) : nullptr);
        GuiRecorder& recorder = Recorder();
        GuiWindow* window = MakeWindow(&recorder, {}, 0, 50, 50, 100, 40);
        ASSERT_NE(window, nullptr) << c.what;
        EXPECT_EQ(window->m_sideWidth, c.side) << c.what;
        EXPECT_EQ(window->m_topHeight, c.top) << c.what;
        EXPECT_EQ(window->m_cornerWidth, c.cornerWidth) << c.what;
        // The position given to MakeWindow is that of the client area and the border lies outside
        // it: 50 - 6 = 44 with pictures, 50 without.
        EXPECT_EQ(window->m_outerRect.left, 50 - c.side) << c.what;
        DestroyGuiWindow(window);
    }
}

TEST_F(GuiDrawTest, FramedWindowsStayOnTheScreenBorderIncluded)
{
    LoadGuiFrameImages(MakeDataPath(kAssetPicture, "frame.png"));
    GuiRecorder& recorder = Recorder();
    // With two 6-pixel borders the window is 412 pixels wide and can't fit, so the left edge wins
    // and the right one runs off the screen.
    GuiWindow* wide = MakeWindow(&recorder, {}, 0, 100, 100, 400, 40);
    EXPECT_EQ(wide->m_outerRect.left, 0) << "wider than the 320-pixel screen: the left border at 0";
    EXPECT_EQ(wide->m_clientRect.left, 6);
    // Unmoved, the bottom would be at 230 + 40 + 6 = 276; the window is shifted up until its
    // border ends at 240.
    GuiWindow* low = MakeWindow(&recorder, {}, 0, 100, 230, 100, 40);
    EXPECT_EQ(low->m_outerRect.bottom, 240);
    // GUI_AUTO centres the client area: (320 - 100) / 2 = 110 across and (240 - 40) / 2 = 100
    // down.
    GuiWindow* centred = MakeWindow(&recorder, {}, 0, GUI_AUTO, GUI_AUTO, 100, 40);
    EXPECT_EQ(centred->m_clientRect.left, 110);
    EXPECT_EQ(centred->m_clientRect.top, 100);
}

TEST_F(GuiDrawTest, WindowWithoutItsEdgePictureHasNoSideBorder)
{
    LoadGuiFrameImages(MakeDataPath(kAssetPicture, "frame.png"));
    GuiRecorder& recorder = Recorder();
    GuiWindow* window = MakeWindow(&recorder, {}, 0, 50, 50, 100, 40);
    EXPECT_EQ(window->m_sideWidth, 6);
    // The window holds its own reference to the picture, so the slot is released and cleared
    // together; a pointer left behind would be used after its release.
    window->m_frameImages[1]->Release();
    window->m_frameImages[1] = nullptr;
    // Changing a slot by hand doesn't alter the sizes, so the layout has to be redone.
    // LoadFrameImages below does that itself, as the new sizes show without another call.
    window->UpdateLayout();
    EXPECT_EQ(window->m_sideWidth, 0);
    EXPECT_EQ(window->m_topHeight, 6);
    EXPECT_EQ(window->m_cornerWidth, 6) << "the corners keep their picture";

    EXPECT_EQ(window->LoadFrameImages(nullptr), 1);
    EXPECT_EQ(window->m_cornerWidth, 0);
    EXPECT_EQ(window->LoadFrameImages(MakeDataPath(kAssetPicture, "frame.png")), 1);
    EXPECT_EQ(window->m_sideWidth, 6);
    EXPECT_NE(window->m_frameImages[4], nullptr);
}

TEST_F(GuiDrawTest, BalloonsOpenAboveTheirAnchorOrBelowNearTheTop)
{
    const char* text = "[ff0000]赤[]い/とても長い二行目です";
    // The same text is anchored near the top and near the bottom of the 240-pixel screen, so the
    // direction depends on the anchor alone.
    GuiBalloon* high = CreateBalloon(160, 20, nullptr, text, nullptr, nullptr);
    GuiBalloon* low = CreateBalloon(160, 200, nullptr, text, nullptr, nullptr);
    ASSERT_NE(high, nullptr);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(high->m_lineCount, 2);
    EXPECT_GT(high->m_rect.top, 20) << "opens downwards";
    EXPECT_EQ(low->m_rect.bottom, 200) << "opens upwards, ending at the anchor";

    SIZE longLine{};
    ASSERT_TRUE(MeasureGuiText(MakeBuiltInGuiFont(), "とても長い二行目です", &longLine));
    EXPECT_EQ(low->m_rect.right - low->m_rect.left, 2 * 8 + longLine.cx) << "the widest line, codes left out";
    // The line height is 1.2 times the text height, cut to a whole number: a text 16 pixels high
    // gives 19.2, so 19.
    EXPECT_EQ(low->m_lineHeight, static_cast<int32_t>(longLine.cy * 1.2));

    GuiBalloon* edge = CreateBalloon(5, 200, nullptr, text, nullptr, nullptr);
    EXPECT_EQ(edge->m_rect.left, 0) << "kept on the screen";
    // An icon that can't be found makes the whole creation fail; the balloon isn't opened without
    // it.
    EXPECT_EQ(CreateBalloon(160, 200, nullptr, text, "noicon", nullptr), nullptr);

    GuiBalloon* withIcon = CreateBalloon(160, 200, "名前", "一行", "frame0", nullptr);
    ASSERT_NE(withIcon, nullptr);
    EXPECT_NE(withIcon->m_icon, nullptr);
    EXPECT_EQ(withIcon->m_lineCount, 2) << "room for the icon";
    // One line of text is counted as two to make room for the icon. The name's line isn't in that
    // count, which makes three line heights, plus three 8-pixel margins.
    EXPECT_EQ(withIcon->m_rect.bottom - withIcon->m_rect.top, withIcon->m_lineHeight * 3 + 3 * 8);
}

TEST_F(GuiDrawTest, HelpBalloonOpensOverTheCurrentRowAfterTheDelay)
{
    GuiRecorder& recorder = Recorder();
    GuiWindow* window = MakeWindow(&recorder, {}, 0, 100, 20, 100, GUI_AUTO, 20);
    GuiItem item;
    item.text = "a";
    item.helpText = "ヘルプ";
    window->AddItem(item);
    // The same item is reused for the second row. AddItem has already taken over the first row's
    // values, so row 0 keeps its help.
    item.helpText = nullptr;
    window->AddItem(item);
    FocusGuiWindow(window);

    // The delay runs out between the two frames: 0.3 s is too short, 0.6 s in total is enough.
    Frame({}, 0.3);
    EXPECT_EQ(g_GuiState.helpBalloon, nullptr) << "before BalloonTime";
    Frame({}, 0.3);
    GuiBalloon* balloon = g_GuiState.helpBalloon;
    ASSERT_NE(balloon, nullptr);
    // The anchor is the middle of the row's top edge: x is 100 + 100 / 2 and y is the window's 20.
    EXPECT_EQ(balloon->m_anchorX, 150);
    EXPECT_EQ(balloon->m_anchorY, 20);
    EXPECT_EQ(balloon->m_rect.top, 20 + 8 + balloon->m_lineHeight) << "no room above: it opens downwards";

    m_host.balloonEnabled = false;
    Frame({});
    EXPECT_EQ(g_GuiState.helpBalloon, nullptr);
    m_host.balloonEnabled = true;
    Frame({}, 1.0);
    ASSERT_NE(g_GuiState.helpBalloon, nullptr);
    Frame({DIK_DOWN});
    EXPECT_EQ(g_GuiState.helpBalloon, nullptr) << "a cursor move closes it";
    // A full second passes, so a balloon still missing is due to the row's lack of help and not to
    // the delay.
    Frame({}, 1.0);
    EXPECT_EQ(g_GuiState.helpBalloon, nullptr) << "the new row has no help";
}

// The help balloon shows a row of the focused window: clearing that
// window's rows takes it away (the rows that replace them have their own),
// clearing another window's rows does not.
TEST_F(GuiDrawTest, HelpBalloonGoesWithTheRowsOfItsWindow)
{
    GuiRecorder& recorder = Recorder();
    GuiWindow* other = MakeWindow(&recorder, {}, 0, 200, 20, 100, GUI_AUTO, 20);
    GuiWindow* window = MakeWindow(&recorder, {}, 0, 100, 20, 100, GUI_AUTO, 20);
    GuiItem item;
    item.text = "a";
    item.helpText = "ヘルプ";
    other->AddItem(item);
    window->AddItem(item);
    FocusGuiWindow(window);
    Frame({}, 1.0);
    ASSERT_NE(g_GuiState.helpBalloon, nullptr);

    // Both windows have a row 0 with the same help, so nothing but the owner of the rows can
    // decide. The other window goes first, while the balloon is still open.
    other->ClearItems();
    EXPECT_NE(g_GuiState.helpBalloon, nullptr) << "another window's rows";
    window->ClearItems();
    EXPECT_EQ(g_GuiState.helpBalloon, nullptr) << "its own rows";
    Frame({}, 1.0);
    EXPECT_EQ(g_GuiState.helpBalloon, nullptr) << "no rows, no balloon";
    window->AddItem(item);
    Frame({});
    EXPECT_NE(g_GuiState.helpBalloon, nullptr) << "the new row's";
}

TEST_F(GuiDrawTest, FramedMenuWithABalloonMatchesTheGolden)
{
    // The pictures have to be in place before the window is made, or it would be laid out and
    // drawn without a border.
    LoadGuiFrameImages(MakeDataPath(kAssetPicture, "frame.png"));
    GuiRecorder& recorder = Recorder();
    GuiWindow* window = MakeWindow(&recorder, {"はじめる", "せってい", "[ff8080]つづき[]", "おわる"}, 0, 24, 24,
                                   120, 72, 24);
    ASSERT_NE(window, nullptr);
    window->GetItem(2)->flags = GUIITEM_DISABLED;
    window->GetItem(3)->flags = GUIITEM_CENTRED;
    FocusGuiWindow(window);
    window->SetCursor(1);
    // A fixed clock keeps the picture from depending on how much time has passed.
    g_GuiState.balloonClock = 0.0;
    ASSERT_NE(CreateBalloon(210, 200, "ヘルプ", "音量や画面の/設定を変えます。", nullptr, nullptr), nullptr);

    IDirect3DDevice9* device = Device();
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0), D3D_OK);
    DrawGui();
    ASSERT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(recorder.Count(GUIMSG_PREDRAW), 1);
    // The view is 72 pixels high and a row 24, so three of the four rows are drawn and the fourth
    // gives the scroll bar its thumb.
    EXPECT_EQ(recorder.Count(GUIMSG_DRAWITEM), 3) << "three rows are in view";
    EXPECT_FALSE(window->HasFlag(GUIWND_MOVEPOINTER));
    EXPECT_GT(window->m_thumbRect.bottom, window->m_thumbRect.top) << "the content is taller than the view";
    EXPECT_TRUE(MatchesGolden(CaptureBackBuffer(), "gui_framed_menu"));
}

TEST_F(GuiDrawTest, FitTextNarrowsTheFontOfRowsThatDoNotFit)
{
    GuiRecorder& recorder = Recorder();
    GuiWindow* window = MakeWindow(&recorder, {"短い", "とても長い長い長い長い項目"}, 0, 20, 20, 100, GUI_AUTO, 24);
    window->m_fitText = 1;
    FocusGuiWindow(window);
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    // The reduced fonts are made during the draw, so m_itemFonts is looked at after it.
    DrawGui();
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    EXPECT_EQ(window->m_itemFonts[0], nullptr) << "a row that fits keeps the window font";
    ASSERT_NE(window->m_itemFonts[1], nullptr);
    const LOGFONTA& reduced = window->m_itemFonts[1]->m_font;
    EXPECT_LT(reduced.lfWidth, window->m_fontDesc.lfHeight / 2);
    // The width must not reach 0: GDI takes an lfWidth of 0 as a request for the face's default
    // width, which would undo the narrowing.
    EXPECT_GE(reduced.lfWidth, 1);
    EXPECT_EQ(reduced.lfHeight, window->m_fontDesc.lfHeight) << "the row is tall enough";
    EXPECT_LE(window->m_itemFonts[1]->GetTextExtent(window->GetItem(1)->text).cx, 100 + 10);
}

TEST_F(GuiDrawTest, MainWindowDestructionClosesEveryWindowAndThePictures)
{
    LoadGuiFrameImages(MakeDataPath(kAssetPicture, "frame.png"));
    ASSERT_NE(g_GuiFrameImages[0], nullptr);
    GuiRecorder& recorder = Recorder();
    MakeWindow(&recorder, {"a"});
    MakeWindow(&recorder, {"b"});
    // One message has to clear both the windows and the global pictures. The two windows share a
    // recorder, hence two GUIMSG_DESTROY in one count.
    GuiHandleWindowMessage(nullptr, WM_DESTROY, 0, 0);
    EXPECT_TRUE(g_GuiWindows.empty());
    EXPECT_EQ(recorder.Count(GUIMSG_DESTROY), 2);
    for (D3DTexture* picture : g_GuiFrameImages)
        EXPECT_EQ(picture, nullptr);
}

TEST_F(GuiDrawTest, FocusedWindowIsDrawnLastAndHiddenOnesNotAtAll)
{
    std::vector<GuiWindow*> order;
    GuiRecorder& first = Recorder();
    GuiRecorder& second = Recorder();
    GuiRecorder& hidden = Recorder();
    auto recordDraw = [&order](GuiWindow* window, int32_t message, intptr_t) {
        if (message == GUIMSG_PREDRAW)
            order.push_back(window);
    };
    // Each recorder gets a copy of the hook, but the copies append to the same vector, which gives
    // one drawing order across the windows.
    first.hook = second.hook = hidden.hook = recordDraw;
    GuiWindow* a = MakeWindow(&first, {"a"});
    GuiWindow* b = MakeWindow(&second, {"b"});
    MakeWindow(&hidden, {"h"}, GUIWND_HIDDEN);
    FocusGuiWindow(a);

    IDirect3DDevice9* device = Device();
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    DrawGui();
    // The second call paints nothing, because both visible windows are already marked
    // GUIWND_DRAWN. The update below clears the mark even though no time passes.
    DrawGui();
    ASSERT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(order, (std::vector<GuiWindow*>{b, a})) << "once a frame, the focused one last";
    UpdateGui(0.0);
    EXPECT_FALSE(a->HasFlag(GUIWND_DRAWN));
}

TEST_F(GuiDrawTest, PointerIsAimedAtTheRowAfterAFocusChangeUntilAKey)
{
    GuiRecorder& recorder = Recorder();
    GuiWindow* window = MakeWindow(&recorder, {"a", "b"}, 0, 100, 50, 100, GUI_AUTO, 20);
    FocusGuiWindow(window);
    PointAt(300, 10);
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    DrawGui();
    // The row spans x 100 to 200 and y 50 to 70. The mouse at x 300 is beyond it, so x is held at
    // 200 - 8 = 192; y is 70 - 8 = 62.
    EXPECT_EQ(m_host.cursorTarget.x, 200 - 8) << "the pointer's x, kept 8 pixels inside the row";
    EXPECT_EQ(m_host.cursorTarget.y, 70 - 8);
    // Zeroing the target makes a second write visible. The update in between is needed, since an
    // already drawn window would be skipped and prove nothing.
    m_host.cursorTarget = {0, 0};
    UpdateGui(0.0);
    DrawGui();
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    EXPECT_EQ(m_host.cursorTarget.x, 0) << "only once after the focus change";
    Frame({DIK_DOWN});
    EXPECT_EQ(m_host.cursorTarget.x, -1) << "a key clears the target";
    EXPECT_EQ(m_host.cursorKind, 0) << "and hides the pointer picture";
}

} // namespace
