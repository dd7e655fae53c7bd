#include "bench/modesoak/RoundParts.h"

#include <algorithm>
#include <stdexcept>

#include "bench/WholeProgram.h"

namespace {

// Rows of the sample menu and of the town page, counted from the first.
constexpr int kMenuTitle = 1;
constexpr int kMenuParty = 5;
constexpr int kMenuField = 6;
constexpr int kMenuPuzzle = 8;
constexpr int kMenuDungeon = 9;
constexpr int kMenuTown = 10;
constexpr int kMenuResume = 11;
constexpr int kTownTeahouse = 1;
constexpr int kTownDungeon = 5;
constexpr int kTownBack = 6;
// The dungeon menu's "中断", with one or two members in the party.
constexpr int kDungeonSuspend = 4;
constexpr int kFloors = 4; // the forest's three and the centipede's
// Where the title's items and the gallery's first picture are.
constexpr int kTitleX = 400;
constexpr int kTitleStartY = 320;
constexpr int kTitleGalleryY = 432;
constexpr int kGalleryBackY = 488;
constexpr int kPictureX = 240;
constexpr int kPictureY = 260;

// A part's keys and clicks written as the input script's text, each event
// at the frame the script has reached, which each step moves on.
class KeyScript {
public:
    // Down now, up on the next frame; the next step `wait` frames later.
    KeyScript& Press(const char* key, int wait)
    {
        m_input.Press(key, wait);
        return *this;
    }
    KeyScript& Hold(const char* key) { return Line(std::string("key down ") + key); }
    KeyScript& Release(const char* key) { return Line(std::string("key up ") + key); }
    // A menu row counted from the first, then Return.
    KeyScript& Choose(int row, int wait)
    {
        m_input.Choose(row, wait);
        return *this;
    }
    KeyScript& Type(const char* word, int wait)
    {
        Line(std::string("type ") + word);
        return Wait(wait);
    }
    KeyScript& Click(int x, int y, int wait)
    {
        Line("move " + std::to_string(x) + " " + std::to_string(y));
        Line("button down left", 2);
        Line("button up left", 3);
        return Wait(wait);
    }
    KeyScript& Wait(int frames)
    {
        m_input.frame += frames;
        return *this;
    }
    int Frame() const { return m_input.frame - kFirstFrame; }

    // The part of that name with these keys; it ends where the script has
    // reached.
    RoundPart Part(std::string name, std::vector<std::string> printed, int titleShown = -1) const
    {
        RoundPart part{std::move(name), {}, Frame(), std::move(printed), titleShown};
        std::string error;
        if (!ParseInputScript(m_input.text, &part.events, &error))
            throw std::logic_error(part.name + "'s keys: " + error);
        return part;
    }

private:
    // Frames of the input script count from 1.
    static constexpr int kFirstFrame = 1;

    KeyScript& Line(const std::string& event, int later = 0)
    {
        m_input.Line(m_input.frame + later, event);
        return *this;
    }

    InputWriter m_input{"", kFirstFrame};
};

// The title's start item and the greeting closed: the menu shows.
KeyScript& NewGame(KeyScript& keys)
{
    return keys.Click(kTitleX, kTitleStartY, 35).Press("RETURN", 12);
}

RoundPart MakeLeadIn()
{
    KeyScript keys;
    keys.Wait(kTitleShown);
    NewGame(keys);
    return keys.Part("LeadIn", {"タイトル画面", "はじめから", "ようこそ", "選んだ回数 0"}, kTitleShown);
}

// Saved to the slot after the newest one from the system menu (a slot of
// its own in every round), one more choice, and the newest slot loaded back:
// the menu counts the choices of the save again. The part follows a new
// game, whose menu has counted none.
RoundPart SaveAndLoad()
{
    KeyScript keys;
    keys.Press("ESCAPE", 4).Press("RETURN", 4).Press("DOWN", 4).Press("RETURN", 4).Press("RETURN", 8);
    keys.Choose(kMenuParty, 18).Press("RETURN", 12);
    keys.Press("ESCAPE", 4).Press("DOWN", 4).Press("RETURN", 4).Press("RETURN", 20);
    RoundPart part = keys.Part("SaveAndLoad", {"選択 5 \\(値 7\\)", "選んだ回数 1", "スクリプトを読み込みました",
                                               "選んだ回数 0"});
    part.savesToNewSlot = true;
    return part;
}

// The prologue, played as the story-scene replay plays it from its
// "はじめる" on.
RoundPart Story()
{
    constexpr int kReplayChoice = 65; // the replay's Return on "はじめる"
    constexpr int kLastPageClosed = 725;
    std::vector<ScriptedInput> story;
    std::string error;
    if (!LoadInputScript(TAMARO_SOURCE_DIR "/tests/fixtures/replay/story-scene.txt", &story, &error))
        throw std::runtime_error("the story-scene replay: " + error);
    std::erase_if(story, [](const ScriptedInput& event) { return event.frame < kReplayChoice; });
    for (ScriptedInput& event : story)
        event.frame -= kReplayChoice - 1;
    KeyScript keys;
    keys.Wait(kLastPageClosed).Press("RETURN", 35);
    RoundPart part = keys.Part("Story", {"選択 0 \\(値 1\\)", "選んだ回数"});
    story.insert(story.end(), part.events.begin(), part.events.end());
    part.events = std::move(story);
    return part;
}

// The town page, the teahouse's menu opened and closed, and back.
RoundPart Town()
{
    KeyScript keys;
    keys.Choose(kMenuTown, 20).Choose(kTownTeahouse, 12).Press("BACK", 12).Choose(kTownBack, 20);
    return keys.Part("Town", {"まち 所持金", "まち 選択 2", "まち 選択 9"});
}

// The courtyard shown, and "out" typed to leave it.
RoundPart Field()
{
    KeyScript keys;
    keys.Choose(kMenuField, 60).Type("out", 40);
    return keys.Part("Field", {"選択 6 \\(値 9\\)", "フィールドから戻りました \\(結果 2\\)"});
}

// The dungeon from the town: a blow struck on each floor and "out" typed to
// leave it; the centipede's floor left goes back to the town.
RoundPart Floors()
{
    KeyScript keys;
    keys.Choose(kMenuTown, 20).Choose(kTownDungeon, 40);
    for (int floor = 0; floor < kFloors; ++floor)
        keys.Press("RETURN", 30).Type("out", 40);
    keys.Choose(kTownBack, 20);
    return keys.Part("Floors", {"ダンジョン 1層 結果 2", "ダンジョン 2層 結果 2", "ダンジョン 3層 結果 2",
                                "ダンジョン 4層 結果 2", "村へ戻ります", "まち 選択 9"});
}

// The dungeon from the menu: the dungeon menu's "中断" on the first floor,
// the menu's "つづきから" back to that floor, where the party waits for the
// enemies until it falls; the fall goes back to the town.
RoundPart Suspend()
{
    constexpr int kWaits = 24;
    KeyScript keys;
    keys.Choose(kMenuDungeon, 40).Press("SPACE", 14).Choose(kDungeonSuspend, 40);
    keys.Choose(kMenuResume, 40).Hold("LCONTROL");
    for (int turn = 0; turn < kWaits; ++turn)
        keys.Press("RETURN", 14);
    keys.Release("LCONTROL").Wait(60).Choose(kTownBack, 20);
    return keys.Part("Suspend", {"ダンジョン 1層", "ダンジョン 中断", "選択 11 \\(値 3\\)", "ダンジョン 1層",
                                 "ダンジョン 1層 結果 0", "村へ戻ります", "まち 選択 9"});
}

// The first puzzle stage, "fin" typed to clear it, the game loaded back on
// the list, and Backspace back to the menu.
RoundPart Puzzle()
{
    KeyScript keys;
    keys.Choose(kMenuPuzzle, 40).Press("RETURN", 60).Type("fin", 60).Press("BACK", 20);
    return keys.Part("Puzzle", {"パズル一覧", "パズル 結果 2", "スクリプトを読み込みました", "パズル一覧"});
}

// The menu's "タイトル": the title, its gallery with the first picture shown
// and left, and a new game from the title's start item.
RoundPart Title()
{
    KeyScript keys;
    keys.Choose(kMenuTitle, 0);
    const int titleShown = keys.Frame() + kTitleShown;
    keys.Wait(kTitleShown).Click(kTitleX, kTitleGalleryY, 30).Click(kPictureX, kPictureY, 40);
    keys.Click(kPictureX, kPictureY, 30).Click(kTitleX, kGalleryBackY, 30);
    NewGame(keys);
    return keys.Part("Title",
                     {"タイトルへ", "タイトル画面", "絵の一覧", "ギャラリー", "タイトルの項目", "はじめから",
                      "ようこそ", "選んだ回数 0"},
                     titleShown);
}

} // namespace

const RoundPart& LeadIn()
{
    static const RoundPart leadIn = MakeLeadIn();
    return leadIn;
}

const std::vector<RoundPart>& RoundParts()
{
    // The save and load first after a new game, whose count of choices it
    // checks; the title last, so that its memory is the round's end. The
    // courtyard before the dungeon, so that what its field map leaves for
    // the floors shows in the same round.
    static const std::vector<RoundPart> parts = {SaveAndLoad(), Story(),  Town(),   Field(),
                                                 Suspend(),     Floors(), Puzzle(), Title()};
    return parts;
}

const RoundPart* FindRoundPart(const std::string& name)
{
    const std::vector<RoundPart>& parts = RoundParts();
    const auto found = std::find_if(parts.begin(), parts.end(), [&](const RoundPart& part) { return part.name == name; });
    return found != parts.end() ? &*found : nullptr;
}
