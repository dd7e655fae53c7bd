/*
 * Exercises the script commands for standing pictures and the face beside the message window.
 * _stand adds, moves, replaces or removes entries in the layer list, depending on the name, the
 * place code and the time given. UpdateLayers then advances the moves and fades that were started.
 * The tests look entries up by name and read position, alpha, priority and place code from their
 * planes. An entry may be gone after a command or an update, so it is looked up again where that
 * can happen.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/gfx/D3DPlane.h"
#include "script/story/FacePicture.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageText.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StandPictures.h"
#include "script/story/StoryScene.h"
#include "script/story/layers/Layer.h"
#include "script/story/layers/LayerCommands.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "platform/os/TextEncoding.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// Standing pictures and faces on a headless device, with pictures of two
// characters (two numbers of the first) and a face.
class StandPicturesTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        ResetSettingsToDefaults();
        ResetMessageWindowState();
        ClearMessageLog();
        // Scale 1 on an 800 x 600 screen fixes the positions that the tests expect in pixels.
        g_ScreenScale = 1.0;
        g_ScreenRect = RECT{0, 0, 800, 600};
        std::filesystem::create_directories(m_folders.Program("bmp/stand"));
        std::filesystem::create_directories(m_folders.Program("bmp/face"));
        for (const char* name : {"s_ka01", "s_ka02", "s_ts01"})
            WritePicture(std::string("bmp/stand/") + name + ".png", 40, 100, [](int, int) { return 0xff808080; });
        WritePicture("bmp/face/f_ka.png", 32, 32, [](int, int) { return 0xffffffff; });
        // The scene stays open during the test body and is closed first in TearDown, before the
        // layers and the device go.
        ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    }
    void TearDown() override
    {
        Device()->EndScene();
        // Layers and face are released while the base fixture still holds the device.
        ReleaseLayers(nullptr);
        RemoveFace();
        ResetMessageWindowState();
        ClearMessageLog();
        D3DApplicationFixture::TearDown();
    }

    static int StandCount()
    {
        // Counting by kind leaves out dissolves and backgrounds, which share the same list.
        int count = 0;
        for (const LayerEntry& entry : g_LayerList)
            count += entry.kind == kLayerStand ? 1 : 0;
        return count;
    }
    static const LayerEntry* Entry(const char* name) { return FindNamedLayerEntry(name); }
};

TEST_F(StandPicturesTest, CodeOneReplacesAnotherNumberInItsPlace)
{
    // Code 6 is a place on the stage: x 400, scale 0.75 and priority 100. The replacement below
    // must take over these values.
    _stand("s_ka01", 6, 0.0, 0);
    const LayerEntry* first = Entry("s_ka01");
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->plane->m_x, 400.0f);
    EXPECT_FLOAT_EQ(first->plane->m_y, 522.0f);
    EXPECT_FLOAT_EQ(first->plane->m_scaleX, 0.75f);
    EXPECT_EQ(first->priority, 100);
    _stand("s_ts01", 4, 0.0, 0);

    // Code 1 is not a place of its own. The new picture takes the place of the one with the same
    // character name and a different number.
    _stand("s_ka02", 1, 0.5, 0);
    EXPECT_EQ(Entry("s_ka01"), nullptr);
    const LayerEntry* second = Entry("s_ka02");
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->plane->m_x, 400.0f);
    EXPECT_FLOAT_EQ(second->plane->m_scaleX, 0.75f);
    EXPECT_EQ(second->priority, 100);
    // The place is stored as 6 and not as 1, so a later replacement can inherit it again.
    EXPECT_EQ(second->plane->m_standCode, 6);
    EXPECT_NE(Entry("s_ts01"), nullptr) << "the other character stays";
    const LayerEntry* fade = Entry("FADE");
    ASSERT_NE(fade, nullptr) << "the change dissolves";
    // At 199 the dissolve ranks above the pictures at 100.
    EXPECT_EQ(fade->priority, 199);
    EXPECT_EQ(g_LastLayerName, "s_ka02");
}

// Code one takes the place of another number of the same character, the
// names compared by characters. CP932: ア 83 41 and ヂ 83 61 differ only in
// the letter case of a trail byte; ソ 83 5C and ゼ 83 5B, 十 8F 5C and 充 8F 5B
// share their lead bytes and end in bytes that are no letters.
TEST_F(StandPicturesTest, CodeOneComparesNamesByCharacters)
{
    // Folding case byte by byte would turn 83 41 into 83 61 and take ア for ヂ, so the first picture
    // would wrongly vanish. A half-width letter such as ｶ is a single byte and must compare just
    // as well.
    const struct {
        const char* first;
        const char* second;
        bool replaces;
    } cases[] = {
        {"s_ka01", "s_KA02", true},
        {"s_ka01", "s_ts01", false},
        {"s_能01", "s_能02", true},
        {"s_表a1", "s_表A2", true},
        {"s_ア01", "s_ヂ01", false},
        {"s_ソ01", "s_ゼ01", false},
        {"s_十01", "s_充01", false},
        {"s_ｶ01", "s_ｶ02", true},
        {"s_ｶ01", "s_ｷ01", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        // The names are CP932 bytes, as the command receives them, and are converted to UTF-8 for
        // the file on disk.
        for (const char* name : {c.first, c.second})
            WritePicture(platform::Cp932ToUtf8(std::string("bmp/stand/") + name + ".png"), 40, 100,
                         [](int, int) { return 0xff808080; });
        _stand(c.first, 4, 0.0, 0);
        _stand(c.second, kStandKeepPlace, 0.0, 0);
        const LayerEntry* second = Entry(c.second);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(Entry(c.first) == nullptr, c.replaces);
        // A replacement inherits place 4 from the first picture. With nobody to replace, the
        // second picture stands at place 3.
        EXPECT_EQ(second->plane->m_standCode, c.replaces ? 4 : 3);
        // Cases reuse names such as "s_ka01", so the stage is emptied before the next one.
        ReleaseLayers(nullptr);
    }
}

TEST_F(StandPicturesTest, AnEmptyNameAtCodeOneClearsTheStageInOneDissolve)
{
    _stand("s_ka01", 4, 0.0, 0);
    _stand("s_ts01", 5, 0.0, 0);
    // This adds the layer that is later found under the name "BG", to show that clearing the stage
    // takes the standing pictures alone.
    _layer("", "", 255, 0, 0, 0, -1, -1.0, -1.0);
    _stand("", 1, 0.5, 0);
    EXPECT_EQ(StandCount(), 0);
    int fades = 0;
    for (const LayerEntry& entry : g_LayerList)
        fades += entry.name == "FADE" ? 1 : 0;
    // Two pictures leave, yet they share one dissolve and do not start one each.
    EXPECT_EQ(fades, 1);
    EXPECT_NE(Entry("BG"), nullptr) << "other layers stay";
}

TEST_F(StandPicturesTest, APictureAlreadyInPlaceStaysEvenWithAFade)
{
    _stand("s_ka01", 4, 0.0, 0);
    const CLayer* layer = Entry("s_ka01")->plane;
    // Code 4 names the picture's own place and code 1 keeps it, so both ask for no change. The
    // same plane pointer shows that the picture was not rebuilt.
    for (int code : {4, 1}) {
        _stand("s_ka01", code, 1.0, 0);
        EXPECT_EQ(Entry("s_ka01")->plane, layer) << code;
        EXPECT_TRUE(layer->m_steps.empty()) << code;
        EXPECT_EQ(Entry("FADE"), nullptr) << code;
    }
}

TEST_F(StandPicturesTest, MovesFadesAndEffectsOff)
{
    _stand("s_ka01", 4, 0.0, 0);
    _stand("s_ka01", 3, 1.0, 0);
    CLayer* layer = Entry("s_ka01")->plane;
    // The first update after a command does not count towards the move. Then 0.5 of 1 second takes
    // x from 200 halfway to 400, which is 300; counting the 0.1 as well would give 320.
    UpdateLayers(0.1);
    UpdateLayers(0.5);
    EXPECT_FLOAT_EQ(layer->m_x, 300.0f) << "half way from code 4 to code 3";
    // The place code changes when the move starts, not when it ends.
    EXPECT_EQ(layer->m_standCode, 3);
    EXPECT_EQ(Entry("s_ka01")->priority, 110);

    _stand("s_ts01", 5, 1.0, 0);
    EXPECT_EQ(Entry("s_ts01")->plane->m_color >> 24, 0u) << "a new picture fades in";
    // An empty name with a place code sends off whoever stands there, here the picture at place 5.
    _stand("", 5, 1.0, 0);
    EXPECT_EQ(LayerStepState("s_ts01"), 2) << "fading out";
    UpdateLayers(0.1);
    UpdateLayers(1.0);
    EXPECT_EQ(Entry("s_ts01"), nullptr) << "removed once faded";

    // With effects off the time of 1.0 is ignored: pictures appear, move and leave at once, with
    // no steps left to run.
    g_AdvEffectEnable = 0;
    _stand("s_ts01", 5, 1.0, 0);
    EXPECT_EQ(Entry("s_ts01")->plane->m_color >> 24, 255u);
    EXPECT_TRUE(Entry("s_ts01")->plane->m_steps.empty());
    _stand("s_ka01", 4, 1.0, 0);
    // The old pointer is still good because a move keeps the plane.
    EXPECT_FLOAT_EQ(layer->m_x, 200.0f) << "moved at once";
    _stand("", 1, 1.0, 0);
    EXPECT_EQ(StandCount(), 0);
    EXPECT_EQ(Entry("FADE"), nullptr) << "no dissolve";
}

// A picture still fading out on its way off is not taken back by its name:
// brought back at its code or another one, it comes anew and is seen.
TEST_F(StandPicturesTest, APictureFadingOutComesBackShown)
{
    for (int code : {5, 4}) {
        SCOPED_TRACE(code);
        _stand("s_ts01", 5, 0.0, 0);
        _stand("", 5, 1.0, 0);
        UpdateLayers(0.1);
        // The fade out is now halfway, so the picture is still in the list when its name comes
        // back.
        UpdateLayers(0.5);
        _stand("s_ts01", code, 0.0, 0);
        UpdateLayers(0.1);
        // This runs past the end of the old fade. Had the fading entry been reused, it would be
        // removed by now.
        UpdateLayers(1.0);
        ASSERT_NE(Entry("s_ts01"), nullptr) << "still on the stage";
        EXPECT_EQ(Entry("s_ts01")->plane->m_color >> 24, 255u) << "and seen";
        EXPECT_EQ(Entry("s_ts01")->plane->m_standCode, code);
        ReleaseLayers(nullptr);
    }
}

TEST_F(StandPicturesTest, TheFaceSlidesOutWithTheWindowFade)
{
    _face("f_ka");
    ASSERT_TRUE(IsFaceShown());
    EXPECT_EQ(g_MessageLog.current.face, "f_ka");
    struct Case {
        int shown;
        float fadeTime;
        unsigned alpha;
        float x;
    };
    // The face is 32 pixels wide and slides left as it fades. Half hidden means x -16 and alpha
    // 128, half of 255 rounded up; fully hidden means x -32 and alpha 0.
    const Case cases[] = {
        {1, 0.0f, 255, 0.0f},    // steadily shown
        {0, 0.1f, 128, -16.0f},  // half hidden
        {0, 0.0f, 0, -32.0f},    // hidden
    };
    for (const Case& c : cases) {
        g_MessageShown = c.shown;
        g_MessageFadeTime = c.fadeTime;
        // No time passes in this update. Alpha and position follow from the two window globals set
        // just above.
        g_FacePlane->Update(0.0);
        EXPECT_EQ(g_FacePlane->m_color >> 24, c.alpha);
        EXPECT_FLOAT_EQ(g_FacePlane->m_x, c.x);
        EXPECT_FLOAT_EQ(g_FacePlane->m_y, 600.0f);
    }
    EXPECT_FLOAT_EQ(g_FacePlane->m_scaleX, 0.8f);
    _name("ミナ");
    EXPECT_FALSE(IsFaceShown()) << "_name removes the face";
    _face("f_ka");
    _face("*");
    EXPECT_FALSE(IsFaceShown());
}

} // namespace
