/*
 * Drives the settings dialog's two voice pages and the volume pop-up through a scripted dialog
 * host and checks three places against each other: the rows on the page, the "voice" values in the
 * registry and the settings the story reads. A test stores values first and then calls Open, which
 * loads them, shows the dialog, lets the test act on the page and closes the dialog again. A click
 * on a speaker's button opens the pop-up, which is answered by popupUser while that click is still
 * being handled. The last test adds a loopback sound device to watch the sample play.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/sound/DSSound.h"
#include "engine/sound/DirectSound.h"
#include "engine/sound/SoundAttenuation.h"
#include "engine/system/Registry.h"
#include "platform/dsound/LoopbackSound.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Registry.h"
#include "script/story/SpeakerVoices.h"
#include "shell/MenuCommands.h"
#include "core/Settings.h"
#include "shell/resources/ConfigDialogs.h"
#include "shell/resources/LauncherDialogs.h"
#include "shell/settings/ConfigDialog.h"
#include "shell/settings/SliderEditSync.h"
#include "tests/shell/settings/SettingsDialogFixture.h"
#include "tests/support/platform/ScriptedDialogHost.h"
#include "tests/support/platform/TestWindow.h"
#include "tests/support/platform/WaveBytes.h"

namespace {

constexpr int kVoiceTab = 2;
constexpr int kVoice2Tab = 3;
constexpr int kKaede = 5;   // table index; button 1407, check box 1405
constexpr int kTsubaki = 6; // button 1222, check box 1406
constexpr int kMens = 4;    // a crowd speaker: shown without a stored value

// The settings dialog at a voice page; a click on a row's button shows the
// volume pop-up to popupUser.
class VoicePageTest : public SettingsDialogFixture {
protected:
    void TearDown() override
    {
        SettingsDialogFixture::TearDown();
        LoadVoiceSettings();
    }

    // A speaker's value is kept under the speaker's name and holds the volume in percent together
    // with the switch bits, so tests combine the two with an or.
    void Store(int index, DWORD value) { RegWriteDword("voice", g_SpeakerVoices[index].name, value); }
    DWORD Stored(int index) { return static_cast<DWORD>(RegReadDword("voice", g_SpeakerVoices[index].name)); }

    // Opens the dialog at the voice tab (or the second one); player acts on
    // the page, then the dialog is closed.
    void Open(int tab, const std::function<void(HWND page)>& player)
    {
        // Stored values are loaded before the dialog opens, so a test has to call Store before
        // Open.
        LoadVoiceSettings();
        HWND dialog = nullptr;
        HWND page = nullptr;
        ScriptedDialogHost host([&](HWND shown) {
            if (GetDlgItem(shown, IDC_TABS) != nullptr) {
                dialog = shown;
                if (tab != kVoiceTab)
                    platform::SelectDlgTab(dialog, IDC_TABS, tab);
                player(page);
                // Pressing button 1 ends the dialog; without it OpenConfigDialog would not return.
                platform::ClickDlgButton(dialog, 1);
            } else if (GetDlgItem(shown, IDC_VOICE_FEMALE) != nullptr) {
                page = shown;
            } else {
                popupCaption = GetWindowCaption(shown);
                popupUser(shown);
            }
        });
        OpenConfigDialog(ID_CONFIG_VOICE);
    }

    static std::string GetWindowCaption(HWND window)
    {
        char text[256] = "";
        GetWindowTextA(window, text, sizeof text);
        return text;
    }

    // Unless a test sets its own, the pop-up is simply confirmed with button 1.
    std::function<void(HWND popup)> popupUser = [](HWND popup) { platform::ClickDlgButton(popup, 1); };
    std::string popupCaption;
};

// A multiset counts repeats, so a speaker on neither page shows up as 0 and one on both pages as
// 2. Both controls of a row must be on the same page.
TEST_F(VoicePageTest, EverySpeakerHasItsRowOnOneOfTheTwoPages)
{
    std::multiset<int> found;
    for (int tab : {kVoiceTab, kVoice2Tab}) {
        Open(tab, [&](HWND page) {
            for (int i = 0; i < kSpeakerCount; ++i)
                if (GetDlgItem(page, g_SpeakerVoices[i].firstId) != nullptr) {
                    EXPECT_NE(GetDlgItem(page, g_SpeakerVoices[i].secondId), nullptr) << g_SpeakerVoices[i].name;
                    found.insert(i);
                }
        });
    }
    for (int i = 0; i < kSpeakerCount; ++i)
        EXPECT_EQ(found.count(i), 1u) << g_SpeakerVoices[i].name;
}

// The rows cover four states. A heard speaker can be changed freely; one switched off keeps its
// volume text and its check box, so it can be switched on again, but its button is disabled. A
// speaker without a stored value shows question marks with both controls disabled. A group
// switched off disables both controls too, yet leaves the row's text and tick as they are.
TEST_F(VoicePageTest, RowsShowWhatTheRegistryHolds)
{
    Store(kKaede, 40);
    Store(kTsubaki, kSpeakerOff | 70);
    RegWriteDword("voice", "male", 0);
    struct Case {
        int index;
        const char* text;
        bool buttonEnabled;
        bool checkEnabled;
        bool checked;
    };
    const Case cases[] = {
        {kKaede, "ミナ : 40%", true, true, true},
        {kTsubaki, "ツバキ : 70%", false, true, false},
        {7, "？？？", false, false, true},                  // RIKO: not heard yet
        {kMens, "その他の男性 : 100%", false, false, true}, // the male switch is off
    };
    Open(kVoiceTab, [&](HWND page) {
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_VOICE_MALE), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_VOICE_FEMALE), BST_CHECKED);
        for (const Case& c : cases) {
            const SpeakerVoice& speaker = g_SpeakerVoices[c.index];
            EXPECT_EQ(DlgItemText(page, speaker.firstId), c.text) << speaker.name;
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, speaker.firstId)) != 0, c.buttonEnabled) << speaker.name;
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, speaker.secondId)) != 0, c.checkEnabled) << speaker.name;
            EXPECT_EQ(IsDlgButtonChecked(page, speaker.secondId) == BST_CHECKED, c.checked) << speaker.name;
        }
    });
}

TEST_F(VoicePageTest, OnlineAndAddonSpeakersAreHiddenUnlessAvailable)
{
    struct Case {
        bool online;
        bool onlineShown;
    };
    // The network setting and the account block change together, so the test shows the effect of
    // both and not of either one alone.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        ResetSettingsToDefaults();
        g_ConnectNetwork = c.online ? 1 : 0;
        // Two bytes are enough here, as the block only has to be there and is not decoded by the
        // test.
        g_AccountBlock = c.online ? std::vector<BYTE>{'Z', 'F'} : std::vector<BYTE>{};
        Open(kVoice2Tab, [&](HWND page) {
            EXPECT_EQ(IsWindowVisible(GetDlgItem(page, 1233)) != 0, c.onlineShown);
            EXPECT_EQ(IsWindowVisible(GetDlgItem(page, 1420)) != 0, c.onlineShown);
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, 1232))) << "no add-on pack here";
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, 1419)));
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, 1424)));
        });
    }
}

// The value is stored once and each row goes on from the one before. Typing 300 is cut to 100,
// dragging to 20 stores 20, and the last row types 5 but closes the pop-up without confirming, so
// the 20 remains. The switch bit set at the start has to survive every write.
TEST_F(VoicePageTest, VolumePopupWritesTheChosenVolumeKeepingTheSwitchBits)
{
    Store(kKaede, kSpeakerSexOff | 40);
    struct Case {
        const char* typed;
        int dragged; // -1: not dragged
        bool ok;
        DWORD stored;
        const char* shown;
    };
    const Case cases[] = {
        {"75", -1, true, kSpeakerSexOff | 75, "ミナ : 75%"},
        {"300", -1, true, kSpeakerSexOff | 100, "ミナ : 100%"},
        {nullptr, 20, true, kSpeakerSexOff | 20, "ミナ : 20%"},
        {"5", -1, false, kSpeakerSexOff | 20, "ミナ : 20%"},
    };
    for (const Case& c : cases) {
        popupUser = [&](HWND popup) {
            if (c.typed != nullptr)
                platform::TypeDlgItemText(popup, IDC_VOICE_EDIT, c.typed);
            if (c.dragged >= 0) {
                // Without a sound card the sample cannot play; the drag still counts.
                platform::DragDlgTrackBar(popup, IDC_VOICE_SLIDER, c.dragged, TB_THUMBTRACK);
                // A thumb position message ends the drag that the thumb track message began, the
                // order in which a real track bar sends them.
                platform::DragDlgTrackBar(popup, IDC_VOICE_SLIDER, c.dragged, TB_THUMBPOSITION);
                EXPECT_EQ(DlgItemText(popup, IDC_VOICE_EDIT), std::to_string(c.dragged));
            }
            if (c.ok)
                platform::ClickDlgButton(popup, 1);
            else
                SendMessageA(popup, WM_CLOSE, 0, 0);
        };
        Open(kVoiceTab, [&](HWND page) {
            EXPECT_TRUE(platform::ClickDlgButton(page, g_SpeakerVoices[kKaede].firstId));
            EXPECT_EQ(popupCaption, "ミナ");
            EXPECT_EQ(DlgItemText(page, g_SpeakerVoices[kKaede].firstId), c.shown) << c.stored;
        });
        EXPECT_EQ(Stored(kKaede), c.stored);
        // The volume in memory has to follow the registry; the mask leaves the switch bits out of
        // the comparison.
        EXPECT_EQ(g_SpeakerVoiceSettings[kKaede].value & kSpeakerVolumeMask,
                  static_cast<int32_t>(c.stored & kSpeakerVolumeMask));
    }
}

// The edit and the slider must both start at 35, and confirming without a change must write the
// same 35 back.
TEST_F(VoicePageTest, PopupStartsAtTheStoredVolume)
{
    Store(kKaede, 35);
    popupUser = [&](HWND popup) {
        EXPECT_EQ(DlgItemText(popup, IDC_VOICE_EDIT), "35");
        EXPECT_EQ(SendDlgItemMessageA(popup, IDC_VOICE_SLIDER, TBM_GETPOS, 0, 0), 35);
        platform::ClickDlgButton(popup, 1);
    };
    Open(kVoiceTab, [&](HWND page) { platform::ClickDlgButton(page, g_SpeakerVoices[kKaede].firstId); });
    EXPECT_EQ(Stored(kKaede), 35u);
}

// The value is checked while the dialog is still open, because a click on the check box writes at
// once and does not wait for the dialog to close. Switching off only adds a bit to the stored 50,
// so the second click brings the old volume back.
TEST_F(VoicePageTest, RowCheckBoxSwitchesTheSpeakersVoice)
{
    Store(kTsubaki, 50);
    Open(kVoiceTab, [&](HWND page) {
        platform::ClickDlgButton(page, g_SpeakerVoices[kTsubaki].secondId);
        EXPECT_EQ(Stored(kTsubaki), kSpeakerOff | 50);
        EXPECT_NE(g_SpeakerVoiceSettings[kTsubaki].value & kSpeakerOff, 0) << "the story follows at once";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, g_SpeakerVoices[kTsubaki].firstId)));
        platform::ClickDlgButton(page, g_SpeakerVoices[kTsubaki].secondId);
    });
    EXPECT_EQ(Stored(kTsubaki), 50u);
    // The start of a voice name selects the speaker, so "Tu0001" gives Tsubaki's volume.
    EXPECT_EQ(GetSpeakerVolume("Tu0001", false), 50);
}

// The speaker's own 80 stays stored, but with the male switch off the volume asked for is 0.
// Speakers of the other group are untouched: "Ka0001" has nothing stored and still gives 100.
TEST_F(VoicePageTest, GroupSwitchSilencesItsSpeakers)
{
    Store(kMens, 80);
    Open(kVoiceTab, [&](HWND page) {
        platform::ClickDlgButton(page, IDC_VOICE_MALE);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, g_SpeakerVoices[kMens].secondId)));
    });
    EXPECT_EQ(RegReadDword("voice", "male"), 0);
    EXPECT_EQ(RegReadDword("voice", "female"), 1);
    EXPECT_EQ(GetSpeakerVolume("Me0001", false), 0);
    EXPECT_EQ(GetSpeakerVolume("Ka0001", false), 100);
}

// Reset clears the off bit, puts the volume at 100, turns the female switch back on and sets voice
// skipping to 0. It does not reveal speakers who have not been heard: Kaede has no stored value
// and keeps the question marks.
TEST_F(VoicePageTest, ResetTurnsEveryKnownSpeakerOnAtFullVolume)
{
    Store(kTsubaki, kSpeakerOff | 30);
    RegWriteDword("voice", "female", 0);
    g_VoiceSkip = 1;
    Open(kVoiceTab, [&](HWND page) {
        platform::ClickDlgButton(page, IDC_VOICE_RESET);
        EXPECT_EQ(DlgItemText(page, g_SpeakerVoices[kTsubaki].firstId), "ツバキ : 100%");
        EXPECT_EQ(DlgItemText(page, g_SpeakerVoices[kKaede].firstId), "？？？") << "not heard yet";
    });
    EXPECT_EQ(Stored(kTsubaki), 100u);
    EXPECT_EQ(RegReadDword("voice", "female"), 1);
    EXPECT_EQ(RegReadDword("main", "VoiceSkip"), 0);
    EXPECT_EQ(GetSpeakerVolume("Tu0001", false), 100);
}

// The sound manager on a loopback device; the speaker's last voice heard is
// its sample.
TEST_F(VoicePageTest, DraggingThePopupsSliderLoopsTheSpeakersSampleUntilLetGo)
{
    const std::string wave = Wave16(1, 22050, std::vector<int16_t>(22050, 4000));
    folders.root.Write("program/voice/Ka01.wav", wave);
    TestWindow window;
    IDirectSound8* device = nullptr;
    ASSERT_EQ(platform::CreateLoopbackDirectSound(44100, &device), DS_OK);
    ASSERT_EQ(CreateDirectSoundOn(window.Handle(), device), DS_OK);
    Store(kKaede, 100);
    // Passing true records this voice as heard, which makes it the speaker's sample; the calls
    // that only ask for a volume pass false.
    GetSpeakerVolume("Ka01", true);
    struct Playing {
        int count = 0;
        bool looping = false;
        LONG volume = 0;
    };
    // Looping and volume are those of the last sound visited, so they mean something only when the
    // count is 1.
    auto playing = [] {
        Playing found;
        g_SoundManager->ForEachSound([&](DSSound& sound) {
            DWORD status = 0;
            sound.GetBuffer()->GetStatus(&status);
            ++found.count;
            found.looping = (status & DSBSTATUS_LOOPING) != 0;
            found.volume = sound.GetVolume();
        });
        return found;
    };
    popupUser = [&](HWND popup) {
        platform::DragDlgTrackBar(popup, IDC_VOICE_SLIDER, 50, TB_THUMBTRACK);
        const Playing dragged = playing();
        EXPECT_EQ(dragged.count, 1);
        EXPECT_TRUE(dragged.looping);
        // The percentage is taken from the volume and not from the attenuation: full volume is
        // attenuation 0, and half of that would still be 0. So 0 is converted to a volume, cut to
        // 50 percent and converted back.
        EXPECT_EQ(dragged.volume, VolumeToAttenuation(AttenuationToVolume(0) * 50 / 100));
        platform::DragDlgTrackBar(popup, IDC_VOICE_SLIDER, 60, TB_THUMBTRACK);
        EXPECT_EQ(playing().count, 1) << "one sample at a time";
        platform::DragDlgTrackBar(popup, IDC_VOICE_SLIDER, 60, TB_THUMBPOSITION);
        // Letting go of the slider stops the sample before the pop-up is closed.
        EXPECT_EQ(playing().count, 0);
        platform::ClickDlgButton(popup, 1);
    };
    Open(kVoiceTab, [&](HWND page) { platform::ClickDlgButton(page, g_SpeakerVoices[kKaede].firstId); });
    // Confirming stores where the slider was let go, not the 50 it passed on the way.
    EXPECT_EQ(Stored(kKaede), 60u);
    SaveSampleVoices(); // forgets the sample
    DeleteDirectSound();
}

} // namespace
