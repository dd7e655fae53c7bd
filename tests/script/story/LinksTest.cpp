#include "script/story/Links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"
#include "script/VariableStore.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryScene.h"
#include "script/story/layers/Layer.h"
#include "core/CursorState.h"
#include "tests/script/story/StoryFixture.h"

namespace {

// Links over "@" text layers (no device: the layers are bare planes). The
// pointer of the stand-in shell rests at (0, 0).
class LinksTest : public StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        g_ScriptVars.Clear();
        SetVar("Code", 99);
    }
    void TearDown() override
    {
        ClearLinks();
        ReleaseLayers(nullptr);
        g_ScriptVars.Clear();
        StoryFixture::TearDown();
    }

    // A 40 x 20 layer centred on (x, y).
    static void AddLayer(const char* name, float x, float y)
    {
        auto* layer = new CLayer();
        layer->SetName(name);
        layer->m_x = layer->m_baseX = x;
        layer->m_y = layer->m_baseY = y;
        layer->m_width = 40;
        layer->m_height = 20;
        g_LayerList.emplace_back(kLayerPicture, 198, name, layer, nullptr);
    }
    static bool Hook(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return AdvWindowHook(nullptr, message, wParam, lParam);
    }
    static LPARAM At(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xffff)); }
};

// Two links equally far ahead: the earlier registered wins; Enter chooses
// it, hands its value to "Code", empties the list and lets the script go on.
TEST_F(LinksTest, ArrowsPickTheCheapestLinkAndTheFirstOnATie)
{
    struct Case {
        std::vector<std::string> layers; // in registration order
        int key;
        int code; // after Enter; 99: nothing was chosen
    };
    const Case cases[] = {
        {{"@1", "@2"}, VK_RIGHT, 1},
        {{"@2", "@1"}, VK_RIGHT, 2},
        {{"@1", "@2", "@3"}, VK_DOWN, 3}, // straight below beats the diagonal ones
        {{"@1", "@2"}, VK_LEFT, 99},      // nothing lies left of the pointer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers.front() + " key " + std::to_string(c.key));
        for (const std::string& name : c.layers) {
            if (name == "@1")
                AddLayer("@1", 100.0f, 50.0f);
            else if (name == "@2")
                AddLayer("@2", 100.0f, -50.0f);
            else
                AddLayer("@3", 0.0f, 100.0f);
        }
        SetVar("Code", 99);
        sounds.clear();
        _SelectMindVoice();
        ASSERT_TRUE(IsLinkListShown());
        EXPECT_EQ(g_AdvLockCount, 1);
        EXPECT_FALSE(Hook(WM_KEYDOWN, static_cast<WPARAM>(c.key)));
        EXPECT_FALSE(Hook(WM_KEYDOWN, VK_RETURN));
        EXPECT_EQ(GetVar("Code"), c.code);
        if (c.code != 99) {
            EXPECT_TRUE(g_LinkList.empty());
            EXPECT_FALSE(IsLinkListShown());
            EXPECT_EQ(g_AdvLockCount, 0);
            EXPECT_EQ(GetCursorKind(), 0);
            EXPECT_EQ(sounds, (std::vector<std::string>{"se004", "se001"}));
        } else {
            EXPECT_EQ(g_AdvLockCount, 1) << "Enter without a pointed link waits on";
            EXPECT_TRUE(sounds.empty());
        }
        ClearLinks();
        ReleaseLayers(nullptr);
        g_AdvLockCount = 0;
    }
}

// Esc, Space and the right button cancel only when the script allowed it;
// otherwise the story still takes them, so no system menu opens either.
TEST_F(LinksTest, CancellingNeedsThePermission)
{
    struct Case {
        bool cancel;
        UINT message;
        WPARAM key;
    };
    const Case cases[] = {{false, WM_RBUTTONDOWN, 0}, {false, WM_KEYDOWN, VK_ESCAPE}, {true, WM_RBUTTONDOWN, 0},
                          {true, WM_KEYDOWN, VK_ESCAPE}, {true, WM_KEYDOWN, VK_SPACE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cancel) + " " + std::to_string(c.message) + " " + std::to_string(c.key));
        AddLayer("@5", 100.0f, 100.0f);
        SetVar("Code", 99);
        sounds.clear();
        LinkEntry link;
        link.name = "@5";
        link.value = 5;
        g_LinkList.push_back(link);
        _startlink(c.cancel, "");
        EXPECT_FALSE(Hook(c.message, c.key));
        if (c.cancel) {
            EXPECT_EQ(GetVar("Code"), -1);
            EXPECT_EQ(g_AdvLockCount, 0);
            EXPECT_FALSE(IsLinkListShown());
            EXPECT_EQ(sounds, std::vector<std::string>{"se002"});
        } else {
            EXPECT_EQ(GetVar("Code"), 99);
            EXPECT_EQ(g_AdvLockCount, 1);
            EXPECT_TRUE(IsLinkListShown());
            EXPECT_TRUE(sounds.empty());
        }
        ClearLinks();
        ReleaseLayers(nullptr);
        g_AdvLockCount = 0;
    }
}

// Leaving the story (its message window released) empties the links.
TEST_F(LinksTest, LeavingTheStoryEmptiesTheLinks)
{
    AddLayer("@1", 100.0f, 100.0f);
    _SelectMindVoice();
    ASSERT_TRUE(IsLinkListShown());
    ReleaseMessageWindow();
    EXPECT_TRUE(g_LinkList.empty());
    EXPECT_FALSE(IsLinkListShown());
    EXPECT_TRUE(Hook(WM_KEYDOWN, VK_ESCAPE)) << "the keys are the shell's again";
}

} // namespace
