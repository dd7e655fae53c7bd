/*
 * Checks screenshots from naming to the finished file, and the texture filter settings on the same
 * test device. A path is either made from the local time or handed in by the caller, the render
 * target is written in the format asked for, and a failure must leave the folders as they were and
 * reach the log. The last step of the failure test goes through the main window's menu command, to
 * see that the player gets a message as well. Files go into the fixture's own folders, and what
 * one step writes there is still present for the next.
 */
#include "shell/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files/DataPath.h"
#include "platform/os/PathResolver.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "platform/os/PngFile.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "core/TextureFilters.h"
#include "tests/support/LogCapture.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// The size is compared first because the subtraction would wrap around for a text shorter than the
// ending.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class ScreenshotTest : public D3DApplicationFixture {};

TEST_F(ScreenshotTest, NamesComeFromTheLocalTimeAndNeverOverwrite)
{
    // SYSTEMTIME puts the day of the week third, so this is 15 March 2024, 09:05:03, and the name
    // becomes 240315_090503.
    const SYSTEMTIME time{2024, 3, 5, 15, 9, 5, 3, 0};
    struct Case {
        DWORD format;
        const char* name;
    };
    const Case cases[] = {{0, "ss\\240315_090503.bmp"}, {1, "ss\\240315_090503.jpg"},
                          {2, "ss\\240315_090503.tga"}, {3, "ss\\240315_090503.png"}};
    for (const Case& c : cases)
        EXPECT_PRED2(EndsWith, MakeScreenshotPath(time, c.format), c.name);
    // A format outside 0 to 3 gives an empty path, not a default extension.
    EXPECT_EQ(MakeScreenshotPath(time, 4), "");

    // A screenshot of the same second already there gets a suffix.
    m_folders.root.Write("data/SorawataWorks/Tamaro/ss/240315_090503.jpg", "first");
    // Numbering starts at 2 and goes on to the first free name. The search is per extension: the
    // file in the way is a .jpg, as is the name asked for.
    EXPECT_PRED2(EndsWith, MakeScreenshotPath(time, 1), "ss\\240315_090503_2.jpg");
    m_folders.root.Write("data/SorawataWorks/Tamaro/ss/240315_090503_2.jpg", "second");
    EXPECT_PRED2(EndsWith, MakeScreenshotPath(time, 1), "ss\\240315_090503_3.jpg");
}

TEST_F(ScreenshotTest, TheRenderTargetIsWrittenAndItsPathHandedBack)
{
    const DWORD green = 0xFF00FF00;
    // Filling the target with one known colour lets a single pixel prove that the picture came
    // from it.
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, green, 1.0f, 0), D3D_OK);
    // An empty buffer asks for a name made from the time, and that name is written back into it,
    // hence the full MAX_PATH size.
    char path[MAX_PATH] = "";
    ASSERT_TRUE(TakeScreenshot(nullptr, path, 3));
    EXPECT_PRED2(EndsWith, std::string(path), ".png");
    platform::RgbaImage image;
    // The path comes back in the game's form with backslashes and has to be resolved before the
    // host can open it.
    ASSERT_TRUE(platform::ReadPngFile(platform::ResolveGamePath(path), &image));
    // The picture has the size of the render target, 320 by 240 here.
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 240);
    EXPECT_EQ(PixelAt(image, 10, 10), green);

    // A given name is used as it is, and an unknown format writes nothing.
    const std::string named = m_folders.Documents("named.bmp");
    char given[MAX_PATH];
    std::snprintf(given, sizeof given, "%s", named.c_str());
    EXPECT_TRUE(TakeScreenshot(nullptr, given, 0));
    EXPECT_TRUE(std::ifstream(named).good());
    char unknown[MAX_PATH] = "";
    EXPECT_FALSE(TakeScreenshot(nullptr, unknown, 7));
}

// Kept at file level because RecordBox is a plain function with no other way to reach the test.
// The test clears it before use.
std::vector<std::string> g_boxes;

int RecordBox(HWND, const char* text, const char*, UINT)
{
    g_boxes.push_back(text);
    return IDOK;
}

// Lists folders as well as files, so a leftover empty folder would show too. The result is sorted
// because directory iteration has no fixed order and two lists are compared.
std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(ScreenshotTest, AFileThatCannotBeWrittenLeavesNothingAndThePlayerIsTold)
{
    // The screenshot folder cannot be made, or the file's name is taken by a
    // folder that the finished file cannot replace.
    struct Case {
        const char* blocker;
        const char* blockerFile;
        const char* target;
    };
    // The first case puts a file where the "ss" folder should go. The second makes shot.png a
    // folder with a file in it, so the finished picture cannot take its name.
    const Case cases[] = {{"data/SorawataWorks/Tamaro/ss", "", "ss\\shot.png"},
                          {"data/SorawataWorks/Tamaro/shots/shot.png/keep", "x", "shots\\shot.png"}};
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        m_folders.root.Write(c.blocker, c.blockerFile);
        // Taken after the blocker is written, so the blocker counts as part of the state that must
        // stay unchanged.
        const std::vector<std::string> before = FilesBelow(m_folders.Documents());
        char name[MAX_PATH];
        // TakeScreenshot takes a writable buffer, so the made path is copied into one.
        std::snprintf(name, sizeof name, "%s", MakeDataPath(kAssetUserFile, c.target));
        EXPECT_FALSE(TakeScreenshot(nullptr, name, 3));
        EXPECT_EQ(FilesBelow(m_folders.Documents()), before) << "no empty or temporary file is left";
        EXPECT_NE(log.Text().find(std::string("TakeScreenshot: cannot save ") + name), std::string::npos)
            << log.Text();
    }

    // The screenshot key with the "ss" folder blocked puts up a box.
    g_boxes.clear();
    // The first case's file still stands in place of the "ss" folder, so the menu command fails in
    // the same way. The old handler is put back before the checks, because a failing ASSERT leaves
    // the function at once.
    const MessageBoxHandler previous = SetMessageBoxHandler(RecordBox);
    HWND window = CreateMainWindow(nullptr);
    SendMessageA(window, WM_COMMAND, ID_SCREENSHOT, 0);
    DestroyWindow(window);
    SetMessageBoxHandler(previous);
    ASSERT_EQ(g_boxes.size(), 1u);
    // Searching backwards from position 0 can match at the very start only, so this tests for a
    // prefix and allows more text after it.
    EXPECT_EQ(g_boxes[0].rfind("スクリーンショットを保存できませんでした。", 0), 0u) << g_boxes[0];
}

TEST_F(ScreenshotTest, FilterCodesSetPointLinearOrAnisotropicFiltering)
{
    struct Case {
        int minFilter, magFilter;
        DWORD min, mag, anisotropy;
    };
    // Code 0 is point, 1 linear, and 2 and 4 anisotropic with a level of 2 and 8. Both filters
    // share one level: it follows whichever is anisotropic and is 1 when neither is.
    const Case cases[] = {
        {0, 0, D3DTEXF_POINT, D3DTEXF_POINT, 1},
        {1, 0, D3DTEXF_LINEAR, D3DTEXF_POINT, 1},
        {2, 1, D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR, 2},
        {1, 4, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minFilter << "/" << c.magFilter);
        // Stage 2 lies just past the range 0 to 1 given below. D3DTEXF_NONE is in none of the
        // cases, so a write that runs one stage too far would be seen.
        Device()->SetSamplerState(2, D3DSAMP_MINFILTER, D3DTEXF_NONE);
        SetTextureFilters(0, 1, c.minFilter, c.magFilter);
        for (DWORD stage = 0; stage <= 1; ++stage) {
            DWORD value = 0;
            Device()->GetSamplerState(stage, D3DSAMP_MINFILTER, &value);
            EXPECT_EQ(value, c.min);
            Device()->GetSamplerState(stage, D3DSAMP_MAGFILTER, &value);
            EXPECT_EQ(value, c.mag);
            Device()->GetSamplerState(stage, D3DSAMP_MAXANISOTROPY, &value);
            EXPECT_EQ(value, c.anisotropy);
        }
        DWORD untouched = 0;
        Device()->GetSamplerState(2, D3DSAMP_MINFILTER, &untouched);
        EXPECT_EQ(untouched, static_cast<DWORD>(D3DTEXF_NONE));
    }
}

} // namespace
