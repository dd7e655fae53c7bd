/*
 * Writes sprite files and a small picture to the test's program folder, creates sprites from them
 * and checks sharing, timing, movement, events and drawing. Sprites made from one name share their
 * parsed data, and each new sprite joins a global list that the group functions walk. SetAnimation
 * picks an animation and shows its first frame, Advance moves it on by a number of seconds, and
 * DrawSpriteGroup draws the result. Since the list and the shared data are global, sprites have to
 * be deleted before the next test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteData.h"
#include "platform/os/TextEncoding.h"
#include "tests/engine/gfx/SpriteBytes.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// Without kLooping an animation stops at its end and keeps showing the last frame.
constexpr uint32_t kPlayOnce = ISprite::kVisible | ISprite::kPlaying;
constexpr uint32_t kPlayLooping = kPlayOnce | ISprite::kLooping;

class SpriteTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        std::filesystem::create_directories(m_folders.Program("sprite"));
        // 4 x 2: red, green, blue, white over black, grey, grey, black.
        WritePicture("sprite/parts.png", 4, 2, [](int x, int y) {
            // The top row has four different colours, so a mirrored or shifted drawing shows in
            // single pixels.
            const D3DCOLOR top[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
            const D3DCOLOR bottom[4] = {0xFF000000, 0xFF808080, 0xFF808080, 0xFF000000};
            return y == 0 ? top[x] : bottom[x];
        });
    }
    void TearDown() override
    {
        // Sprites go first, while the base fixture is still up, because their data holds textures
        // in g_TextureList.
        DeleteAllSprites();
        D3DApplicationFixture::TearDown();
    }

    // `name` is CP932, as the game names sprites; the file on disk has its UTF-8 name.
    void WriteSprite(const std::string& name, const SpriteBytes& file)
    {
        const std::vector<uint8_t> bytes = file.Build();
        std::ofstream(platform::Cp932ToUtf8(m_folders.Program("sprite/" + name + ".spr")), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A sprite over one animation "a" of four frames of the whole picture.
    ISprite* Make(const std::string& text, const std::string& magic = "SPA4", const std::string& name = "one")
    {
        // The file is rewritten on each call, but it is read only if no living sprite already uses
        // that name. A test that wants another text must delete the earlier sprites first or pass
        // another name.
        SpriteBytes file;
        file.magic = magic;
        file.frames.clear();
        for (int16_t frame = 0; frame < 4; ++frame)
            file.frames.push_back({0, frame, 0, 0, 4, 2, 0, 0});
        file.animations = {{"a", text}};
        WriteSprite(name, file);
        return CreateSpriteInstance(name.c_str());
    }

    // A copy of the list at the time of the call, so it can be compared after sprites are deleted,
    // as long as the pointers in it are not followed.
    static std::vector<ISprite*> Listed() { return {GetSpriteListBegin(), GetSpriteListEnd()}; }
};

TEST_F(SpriteTest, OneFileIsParsedOnceWhateverTheLetterCase)
{
    ISprite* first = Make("p0", "SPA4", "walker");
    ASSERT_NE(first, nullptr);
    ISprite* second = CreateSpriteInstance("WALKER");
    ISprite* third = CreateSpriteInstance("Walker");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_data, first->m_data);
    EXPECT_EQ(third->m_data, first->m_data);
    EXPECT_EQ(first->m_data->m_references, 3);
    EXPECT_EQ(CountSpriteData(), 1u);
    EXPECT_EQ(Listed(), (std::vector<ISprite*>{first, second, third}));
    // The sprites are deleted out of order, first and third before second, to show that the data
    // lives until the last one goes and not just as long as the one that loaded it.
    DeleteSprite(first);
    DeleteSprite(third);
    EXPECT_EQ(CountSpriteData(), 1u);
    DeleteSprite(second);
    EXPECT_EQ(CountSpriteData(), 0u) << "the last instance frees the data";
    EXPECT_EQ(g_TextureList.Count(), 0);
    EXPECT_TRUE(Listed().empty());
}

// Single-byte letters fold; double-byte characters compare whole, their
// trail bytes being no letters, and the picture is found beside a name
// whose trail bytes are those of '\\' (表, ソ, 能, 十).
TEST_F(SpriteTest, DoubleByteNamesShareDataOnlyWhenTheyAreOneName)
{
    // The second bytes of the first pair, 41 and 61, are the codes of "A" and "a". Folding byte by
    // byte would take the two names for one and give the second sprite the wrong data. The pair
    // where one name begins the other checks that whole names are compared.
    const struct {
        const char* first;
        const char* second;
        bool shared;
    } kCases[] = {
        {"ア", "ヂ", false},  // 83 41 and 83 61
        {"表示ソフト", "表示ソフト", true},
        {"能A", "能a", true},
        {"十", "十ア", false},
        {"ｿﾌﾄa", "ｿﾌﾄA", true},  // half-width katakana are single bytes
        {"ｿ", "ﾂ", false},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(platform::Cp932ToUtf8(entry.first) + " / " + platform::Cp932ToUtf8(entry.second));
        ISprite* first = Make("p0", "SPA4", entry.first);
        ISprite* second = Make("p0", "SPA4", entry.second);
        ASSERT_NE(first, nullptr) << ReadLog();
        ASSERT_NE(second, nullptr) << ReadLog();
        EXPECT_EQ(first->m_data == second->m_data, entry.shared);
        // Both sprites are still alive here, so two names that count as one leave a single data
        // entry and different names leave two.
        EXPECT_EQ(CountSpriteData(), entry.shared ? 1u : 2u);
        DeleteSprite(first);
        DeleteSprite(second);
        EXPECT_EQ(CountSpriteData(), 0u);
    }
}

TEST_F(SpriteTest, AFileThatDoesNotLoadLeavesNothingBehind)
{
    // Loading fails at three stages: no file, a file that does not parse, and one that parses but
    // names a picture that is not there. The last has the most to undo, as its sprite data was
    // already read.
    EXPECT_EQ(CreateSpriteInstance("absent"), nullptr);
    SpriteBytes badMagic;
    badMagic.magic = "SPZ4";
    WriteSprite("magic", badMagic);
    EXPECT_EQ(CreateSpriteInstance("magic"), nullptr);
    SpriteBytes noPicture;
    noPicture.textures = {{"missing.png", 0}};
    WriteSprite("picture", noPicture);
    EXPECT_EQ(CreateSpriteInstance("picture"), nullptr);
    EXPECT_TRUE(LogHas("magic.spr: not a sprite file")) << ReadLog();
    EXPECT_TRUE(LogHas("texture")) << ReadLog();
    EXPECT_EQ(CountSpriteData(), 0u);
    EXPECT_TRUE(Listed().empty());
}

TEST_F(SpriteTest, PrimingShowsTheFirstFrameAndListsLastTheirFrames)
{
    ISprite* sprite = Make("s100p0-3");
    ASSERT_NE(sprite, nullptr);
    // An unknown name gives 0 and leaves the sprite without a frame, which m_currentFrame shows as
    // -1.
    EXPECT_EQ(sprite->SetAnimation("nothing", kPlayOnce, 0.0), 0);
    EXPECT_EQ(sprite->m_currentFrame, -1);
    ASSERT_EQ(sprite->SetAnimation("A", kPlayOnce, 0.0), 1);
    EXPECT_EQ(sprite->m_currentFrame, 0) << "before any time passes";
    // A speed of 100 means 100 ms for each frame, so four frames take 0.4 s.
    EXPECT_DOUBLE_EQ(sprite->m_listDuration, 0.4);
    const struct {
        double at;
        int frame;
    } steps[] = {{0.05, 0}, {0.15, 1}, {0.25, 2}, {0.35, 3}, {0.45, 3}};
    // Advance takes the time since the last call, not a point in time, hence the subtraction. The
    // steps fall in the middle of each 0.1 s frame, so rounding cannot tip one into its neighbour;
    // the last lies past the end at 0.4 s.
    double time = 0.0;
    for (const auto& step : steps) {
        EXPECT_EQ(sprite->Advance(step.at - time), 1);
        time = step.at;
        EXPECT_EQ(sprite->m_currentFrame, step.frame) << "at " << step.at;
    }
    EXPECT_EQ(sprite->m_flags & ISprite::kPlaying, 0u) << "ended, showing the last frame";
    // The tolerance is just over the 0.01 s step passed in, because the length is measured in
    // steps of that size.
    EXPECT_NEAR(sprite->GetAnimationLength("a", 0.01), 0.4, 0.011);
    EXPECT_EQ(Listed(), std::vector<ISprite*>{sprite}) << "the measuring clone is gone";
}

TEST_F(SpriteTest, MovesSpreadOverTheNextList)
{
    ISprite* screen = Make("s100m10,-5p0-3");
    ASSERT_TRUE(screen->SetAnimation("a", kPlayOnce, 0.0));
    // The move is divided over the four frames of the list, 10 / 4 = 2.5 and -5 / 4 = -1.25, and
    // the fraction is cut off. The first share is applied by SetAnimation itself.
    EXPECT_EQ(screen->m_screenX, 2) << "trunc(2.5) with the first frame";
    EXPECT_EQ(screen->m_screenY, -1);
    screen->Advance(0.5);
    // Each share is cut off before it is added, so four frames give 4 * 2 = 8 rather than 10, and
    // 4 * -1 = -4 rather than -5.
    EXPECT_EQ(screen->m_screenX, 8);
    EXPECT_EQ(screen->m_screenY, -4);
    // SetAnimation keeps the position, so the mirrored run starts at (8, -4) and takes the same
    // shares away again.
    ASSERT_TRUE(screen->SetAnimation("a", kPlayOnce | ISprite::kMirrorX | ISprite::kMirrorY, 0.0));
    screen->Advance(0.5);
    EXPECT_EQ(screen->m_screenX, 0) << "mirrored moves go back";
    EXPECT_EQ(screen->m_screenY, 0);

    // A second name is needed because `screen` still holds the data of "one". Positions in space
    // are floats, so the shares 1.5 / 2 = 0.75 add up to the full move.
    ISprite* space = Make("s100m1.5 0 -2p0-1", "SPX4", "space");
    ASSERT_TRUE(space->SetAnimation("a", kPlayOnce, 0.0));
    EXPECT_FLOAT_EQ(space->m_position[0], 0.75f);
    space->Advance(0.5);
    EXPECT_FLOAT_EQ(space->m_position[0], 1.5f);
    EXPECT_FLOAT_EQ(space->m_position[1], 0.0f);
    EXPECT_FLOAT_EQ(space->m_position[2], -2.0f);
}

// Passed to the callback as its user pointer, so it must live for as long as the sprite can fire
// events.
struct EventLog {
    std::vector<std::pair<int, int>> events; // number, frame showing
    ISprite* toDelete = nullptr;
    int answer = 1;
};

int CALLBACK RecordEvent(ISprite* sprite, int number, void* user)
{
    auto* log = static_cast<EventLog*>(user);
    // The frame is read before anything is deleted, because toDelete may be this very sprite.
    // toDelete stays set afterwards, so a test that uses it must have only one event fire.
    log->events.emplace_back(number, sprite->m_currentFrame);
    if (log->toDelete != nullptr)
        DeleteSprite(log->toDelete);
    return log->answer;
}

TEST_F(SpriteTest, EventsFireInTheirPlaceInTheList)
{
    // The list shows frames 0 and 2 for 0.1 s each, with the event behind frame 2. At 0.15 s frame
    // 2 is still showing; at 0.25 s its time is over and the event has fired with that frame
    // recorded. The next pass ends at 0.4 s, before the last check at 0.45 s.
    ISprite* sprite = Make("s100p0,2a");
    EventLog log;
    sprite->SetEventCallback(RecordEvent, &log);
    ASSERT_TRUE(sprite->SetAnimation("a", kPlayLooping, 0.0));
    sprite->Advance(0.15);
    EXPECT_TRUE(log.events.empty());
    sprite->Advance(0.1);
    EXPECT_EQ(log.events, (std::vector<std::pair<int, int>>{{0, 2}}));
    sprite->Advance(0.2);
    EXPECT_EQ(log.events.size(), 2u) << "once per pass of the loop";
}

TEST_F(SpriteTest, CallbacksMayDeleteSpritesDuringAGroupAdvance)
{
    // Each case removes the middle sprite, so one expected list serves all four. Answering 0 has
    // the same effect as a sprite deleting itself. The other two delete a sprite the walk has not
    // reached yet, or one it has already passed.
    const struct {
        const char* what;
        int deleter;  // whose callback deletes
        int victim;   // which sprite it deletes (-1: none)
        int answer;   // what the callback answers
    } cases[] = {
        {"answers 0", 1, -1, 0},
        {"deletes itself", 1, 1, 1},
        {"deletes one ahead", 0, 1, 1},
        {"deletes one behind", 2, 1, 1},
    };
    for (const auto& c : cases) {
        std::vector<ISprite*> sprites;
        for (int i = 0; i < 3; ++i) {
            // The event lies between frames 0 and 1 and is due at 0.1 s, so one advance of 0.15 s
            // fires it and moves on to frame 1.
            sprites.push_back(Make("s100p0a1"));
            ASSERT_TRUE(sprites.back()->SetAnimation("a", kPlayOnce, 0.0));
        }
        ISprite* otherGroup = Make("s100p0a1");
        otherGroup->m_group = 1;
        otherGroup->SetAnimation("a", kPlayOnce, 0.0);
        EventLog log;
        log.toDelete = c.victim >= 0 ? sprites[c.victim] : nullptr;
        log.answer = c.answer;
        sprites[c.deleter]->SetEventCallback(RecordEvent, &log);

        AdvanceSpriteGroup(0.15, 0);
        EXPECT_EQ(log.events.size(), 1u) << c.what;
        // sprites[1] is gone by now; its pointer must not be used any more.
        const std::vector<ISprite*> expected = {sprites[0], sprites[2], otherGroup};
        EXPECT_EQ(Listed(), expected) << c.what;
        for (ISprite* sprite : {sprites[0], sprites[2]})
            EXPECT_EQ(sprite->m_currentFrame, 1) << c.what << ": the walk went on";
        EXPECT_EQ(otherGroup->m_currentFrame, 0) << c.what << ": another group stays";
        // Done before `log` goes out of scope, as a surviving sprite still points to it. It also
        // frees the shared data for the next case.
        DeleteAllSprites();
    }
}

TEST_F(SpriteTest, LoopsThatTakeNoTimeEndTheAdvance)
{
    // A speed of zero, a list with only an event, a speed without a list, and no text at all: a
    // looping pass over any of these uses up no time, so an advance that waited for its time to be
    // spent would never return.
    for (const char* text : {"s0p0-3", "pa", "s100", ""}) {
        ISprite* sprite = Make(text);
        EventLog log;
        sprite->SetEventCallback(RecordEvent, &log);
        ASSERT_TRUE(sprite->SetAnimation("a", kPlayLooping, 0.0)) << text;
        EXPECT_EQ(sprite->Advance(0.05), 1) << text;
        // Only "pa" has an event; the bound allows a few empty passes but not an endless run of
        // them.
        EXPECT_LE(log.events.size(), 3u) << text;
        // The next text goes under the same name, so this sprite has to go first or its data would
        // be used again.
        DeleteSprite(sprite);
    }
}

TEST_F(SpriteTest, MirroredAndScaledFrameDraws)
{
    SpriteBytes file;
    // Frame 1 in two parts: the top row at (0, 0), the bottom row below it.
    file.frames = {{0, 0, 0, 0, 1, 1, 0, 0}, {0, 1, 0, 0, 4, 1, 2, 1}, {0, 1, 0, 1, 4, 1, 2, 2}};
    file.animations = {{"show", "p0 1"}};
    WriteSprite("parts", file);
    ISprite* plain = CreateSpriteInstance("parts");
    ISprite* turned = CreateSpriteInstance("parts");
    ASSERT_NE(turned, nullptr);
    plain->m_screenX = 10;
    plain->m_screenY = 10;
    turned->m_screenX = 60;
    turned->m_screenY = 10;
    turned->m_scaleX = 3.0f;
    turned->m_scaleY = 2.0f;
    for (ISprite* sprite : {plain, turned})
        ASSERT_TRUE(sprite->SetAnimation("show", kPlayOnce | (sprite == turned ? ISprite::kMirrorX : 0), 0.0));
    // The text sets no speed; with the default one, 0.05 s is enough to reach frame 1.
    AdvanceSpriteGroup(0.05, 0);
    EXPECT_EQ(plain->m_currentFrame, 1);

    // The background grey does not occur in the picture, so a pixel that was not drawn can be told
    // apart.
    EXPECT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Device()->BeginScene(), D3D_OK);
    DrawSpriteGroup(0);
    EXPECT_EQ(Device()->EndScene(), D3D_OK);
    const platform::RgbaImage image = CaptureBackBuffer();
    // Plain: red at (12, 11), white at (15, 11); the bottom row below.
    EXPECT_EQ(PixelAt(image, 12, 11), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, 15, 11), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(image, 13, 12), 0xFF808080u);
    // Mirrored around x = 60 and three times as wide: red ends at 54.
    EXPECT_EQ(PixelAt(image, 53, 12), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, 42, 12), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(image, 54, 12), 0xFF202020u);
    RECT bounds;
    turned->GetBounds(&bounds);
    // Mirrored, the offset goes left: 60 - 2 * 3 = 54 is the right edge, and four pixels at triple
    // width put the left edge at 54 - 12 = 42. Downwards, 10 + 1 * 2 = 12 is the top, and two rows
    // of double height end at 16. Right and bottom lie just outside the drawing, which is why
    // pixel 54 above still shows the background.
    EXPECT_EQ(bounds.left, 42);
    EXPECT_EQ(bounds.right, 54);
    EXPECT_EQ(bounds.top, 12);
    EXPECT_EQ(bounds.bottom, 16);
    EXPECT_TRUE(turned->m_drawn);
    EXPECT_TRUE(MatchesGolden(image, "sprite_mirror_scale"));
}

} // namespace
