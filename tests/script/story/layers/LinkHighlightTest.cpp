/*
 * Checks how links answer to the pointer and what taking one does, first through HighlightLink and
 * ChooseLink and then through window messages. A sprite link plays a passing animation and keeps
 * the steady one in nextAnimation, which UpdateLayers starts once the first has ended; a link on a
 * plain layer changes how hard it trembles. Taking a link stores its number in the Code variable,
 * empties the link list and drops the animations still waiting.
 */
#include "script/story/layers/LinkHighlight.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/gfx/Gdiplus.h"
#include "engine/gfx/Sprite.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"
#include "script/VariableStore.h"
#include "script/story/Links.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryScene.h"
#include "script/story/layers/LayerCommands.h"
#include "script/story/layers/LayerCreate.h"
#include "core/CursorState.h"
#include "core/ScreenLayout.h"
#include "tests/engine/gfx/SpriteBytes.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// A link sprite with one-frame animations of each state, and a picture link.
class LinkHighlightTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        g_ScreenScale = 1.0;
        std::filesystem::create_directories(m_folders.Program("sprite"));
        WritePicture("sprite/parts.png", 4, 2, [](int, int) { return 0xffffffff; });
        SpriteBytes file;
        // All five animations show the same part, so the tests tell them apart by name alone.
        file.animations = {{"rest", "p0"}, {"over", "p0"}, {"enter", "p0"}, {"leave", "p0"}, {"chosen", "p0"}};
        const std::vector<uint8_t> bytes = file.Build();
        std::ofstream(m_folders.Program("sprite/LINK.spr"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void TearDown() override
    {
        // The sprite layers point to their sprites, so the layers go first.
        ReleaseLayers(nullptr);
        DeleteAllSprites();
        D3DApplicationFixture::TearDown();
    }

    // Packs x into the low word and y into the high word, as mouse messages carry them. The mask
    // keeps a negative x from spilling into y.
    static LPARAM At(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xffff)); }

    // Plays the frame's animation to its end and starts the follower.
    static std::string AfterItEnds(LayerSprite& layer)
    {
        layer.sprite->Advance(1.0);
        // A step of no time is enough to start the follower and does not advance it.
        UpdateLayers(0.0);
        return layer.sprite->m_animationName;
    }
};

TEST_F(LinkHighlightTest, ASpritePlaysItsPassingThenItsSteadyAnimation)
{
    LayerSprite* layer = CreateSpriteLayer("LINK", "door", 110);
    ASSERT_NE(layer, nullptr);
    struct Case {
        std::map<int, std::string> animations;
        bool pointed;
        const char* first;
        const char* then;
    };
    // Key 0 is the resting animation, 1 the one while pointed at, 3 the passage in and 4 the
    // passage out. If a passage is not given, or names an animation the sprite lacks, the steady
    // one starts at once.
    const Case cases[] = {
        {{{0, "rest"}, {1, "over"}, {3, "enter"}, {4, "leave"}}, true, "enter", "over"},
        {{{0, "rest"}, {1, "over"}, {3, "enter"}, {4, "leave"}}, false, "leave", "rest"},
        {{{0, "rest"}, {1, "over"}}, true, "over", "over"},
        {{{0, "rest"}, {1, "over"}, {4, "missing"}}, false, "rest", "rest"},
    };
    for (const Case& c : cases) {
        HighlightLink({"door", c.animations}, c.pointed);
        EXPECT_STREQ(layer->sprite->m_animationName, c.first);
        EXPECT_EQ(AfterItEnds(*layer), c.then);
        EXPECT_NE(layer->sprite->m_flags & ISprite::kLooping, 0u) << "the steady one loops";
    }
}

TEST_F(LinkHighlightTest, APictureLinkTremblesWhilePointedAt)
{
    ASSERT_EQ(CreateColorLayer(0xffffffff, "sign", 5, 10.0f, 10.0f), D3D_OK);
    HighlightLink({"sign", {}}, true);
    // The shake is 3 while pointed at and 0.5 otherwise, so a link at rest still trembles a
    // little.
    EXPECT_FLOAT_EQ(FindLayer("sign")->m_shakeX, 3.0f);
    HighlightLink({"sign", {}}, false);
    EXPECT_FLOAT_EQ(FindLayer("sign")->m_shakeY, 0.5f);
    HighlightLink({"nothing", {}}, true); // no such layer: nothing happens
}

// Taking a link: the taken sprite plays its chosen animation once (a sprite
// without one plays on what it played), no link's pending follower starts
// afterwards, and a picture link rests again.
TEST_F(LinkHighlightTest, TakingALinkPlaysItsChosenAnimationAndStopsEveryFollower)
{
    struct Case {
        std::map<int, std::string> animations; // the taken sprite's
        const char* shown; // what it plays once taken, and still after that ends
    };
    // Key 2 is the animation for being taken. Without it the sprite stays on "enter", and the
    // waiting "over" must not start when that ends.
    const Case cases[] = {
        {{{0, "rest"}, {1, "over"}, {2, "chosen"}, {3, "enter"}}, "chosen"},
        {{{0, "rest"}, {1, "over"}, {3, "enter"}}, "enter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        LayerSprite* door = CreateSpriteLayer("LINK", "door", 110);
        LayerSprite* gate = CreateSpriteLayer("LINK", "gate", 110);
        ASSERT_NE(door, nullptr);
        ASSERT_NE(gate, nullptr);
        ASSERT_EQ(CreateColorLayer(0xffffffff, "sign", 5, 10.0f, 10.0f), D3D_OK);
        g_LinkList = {{{"door", c.animations}, 4},
                      {{"gate", {{0, "rest"}, {1, "over"}, {2, "chosen"}, {4, "leave"}}}, 5},
                      {{"sign", {}}, 6}};
        _startlink(false, "");
        HighlightLink(g_LinkList[0], true);  // "over" waits to follow "enter"
        HighlightLink(g_LinkList[1], false); // "rest" waits to follow "leave"
        HighlightLink(g_LinkList[2], true);  // the sign trembles hard
        // Both followers must really be waiting here, or the later checks that nothing follows
        // would prove nothing.
        ASSERT_EQ(door->nextAnimation, "over");
        ASSERT_EQ(gate->nextAnimation, "rest");

        // The argument is the place in the list, while Code receives the number stored with the
        // link: place 0 holds 4.
        ChooseLink(0);
        EXPECT_EQ(GetVar("Code"), 4);
        EXPECT_STREQ(door->sprite->m_animationName, c.shown);
        EXPECT_EQ(door->sprite->m_flags & ISprite::kLooping, 0u) << "played once";
        EXPECT_EQ(AfterItEnds(*door), c.shown) << "nothing follows the taken link's animation";
        EXPECT_EQ(AfterItEnds(*gate), "leave") << "nor another link's";
        EXPECT_FLOAT_EQ(FindLayer("sign")->m_shakeX, 0.5f);
        EXPECT_FLOAT_EQ(FindLayer("sign")->m_shakeY, 0.5f);
        EXPECT_TRUE(g_LinkList.empty());
        ReleaseLayers(nullptr);
        // The lock count is a global, so it is put back to 0 for the next case.
        g_AdvLockCount = 0;
    }
}

// Thoughts from _SetMindVoice are links as big as their text: the pointer
// over one points at it; a click or Enter takes it.
TEST_F(LinkHighlightTest, AThoughtIsPointedWithinItsTextAndTakenByClickOrEnter)
{
    struct Case {
        UINT message;
        WPARAM key;
    };
    ASSERT_TRUE(InitGdiplus()); // the thoughts' font
    for (const Case c : {Case{WM_LBUTTONDOWN, 0}, Case{WM_KEYDOWN, VK_RETURN}}) {
        SCOPED_TRACE(c.message);
        _SetMindVoice(7, "はい", 0.125, 0.2);
        _SetMindVoice(8, "いいえ", 0.375, 0.2);
        // A value that neither thought has, so the 8 read later can only come from the choice.
        SetVar("Code", 99);
        _SelectMindVoice();
        const LPARAM away = At(5, 5);
        // The hook returns FALSE for a message it keeps and TRUE for one it leaves to the shell. A
        // click or Enter over no thought is kept, but the choice goes on waiting, as the lock
        // count of 1 shows.
        EXPECT_FALSE(AdvWindowHook(nullptr, c.message, c.key, away)) << "nothing pointed: taken, nothing chosen";
        EXPECT_EQ(g_AdvLockCount, 1);
        // The move marks @8 as pointed at. A key message has no pointer position in its lParam, so
        // in the Enter case this move is what brings the pointer over the thought.
        EXPECT_FALSE(AdvWindowHook(nullptr, WM_MOUSEMOVE, 0, At(310, 95)));
        EXPECT_EQ(GetCursorKind(), 2);
        EXPECT_FLOAT_EQ(FindLayer("@8")->m_shakeX, 3.0f) << "pointed";
        EXPECT_FALSE(AdvWindowHook(nullptr, c.message, c.key, At(310, 95)));
        EXPECT_EQ(GetVar("Code"), 8);
        EXPECT_FLOAT_EQ(FindLayer("@8")->m_shakeX, 0.5f) << "back at rest once chosen";
        EXPECT_TRUE(g_LinkList.empty());
        EXPECT_EQ(g_AdvLockCount, 0);

        EXPECT_TRUE(AdvWindowHook(nullptr, WM_LBUTTONDOWN, 0, At(310, 95))) << "no choice waits: the shell gets it";
        EXPECT_TRUE(AdvWindowHook(nullptr, WM_KEYDOWN, VK_ESCAPE, 0));
        ReleaseLayers(nullptr);
    }
    ShutdownGdiplus();
}

} // namespace
