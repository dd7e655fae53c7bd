#include "platform/qt/QuitWatch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/os/QuitSignals.h"
#include "platform/qt/QtScreen.h"
#include "platform/win32/Menus.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"

namespace {

// The message box or pop-up menu Qt's own loop is running, or null.
QWidget* OpenBoxOrMenu()
{
    return QApplication::activePopupWidget() != nullptr ? QApplication::activePopupWidget()
                                                         : QApplication::activeModalWidget();
}

// Qt's offscreen platform: the screen's real message box and pop-up menu.
class QuitWatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_TRUE(platform::StartScreen());
    }
    void TearDown() override
    {
        platform::StopScreen();
        unsetenv("QT_QPA_PLATFORM");
    }
};

// Neither runs the game's queue, where a quit becomes WM_QUIT, so nothing
// but the watch can close them when a quit comes while they are open.
TEST_F(QuitWatchTest, AMessageBoxOrPopupMenuOpenWhenTheProgramQuitsCloses)
{
    const struct {
        const char* name;
        void (*open)();
    } shown[] = {
        {"a message box", [] { EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO), 0) << "no one's answer"; }},
        {"a pop-up menu",
         [] {
             HMENU menu = CreatePopupMenu();
             AppendMenuA(menu, MF_STRING, 100, "item");
             TrackPopupMenu(menu, 0, 10, 10, 0, nullptr, nullptr);
             DestroyMenu(menu);
         }},
    };
    const struct {
        const char* name;
        void (*quit)();
    } quits[] = {{"a quit signal", [] { raise(SIGTERM); }}, {"WM_QUIT", [] { PostQuitMessage(0); }}};
    for (const auto& open : shown)
        for (const auto& quit : quits) {
            SCOPED_TRACE(std::string(open.name) + ", " + quit.name);
            platform::CatchQuitSignals();
            QTimer quitOnceOpen;
            QObject::connect(&quitOnceOpen, &QTimer::timeout, [&] {
                if (OpenBoxOrMenu() != nullptr) {
                    quitOnceOpen.stop();
                    quit.quit();
                }
            });
            quitOnceOpen.start(10);
            // Should the quit not close it, the test goes on and fails.
            bool gaveUp = false;
            QTimer giveUp;
            giveUp.setSingleShot(true);
            QObject::connect(&giveUp, &QTimer::timeout, [&] {
                if (QWidget* open = OpenBoxOrMenu()) {
                    gaveUp = true;
                    open->close();
                }
            });
            giveUp.start(10000);
            open.open();
            EXPECT_FALSE(gaveUp) << "still open after the quit";
            MSG message;
            EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        }
}

} // namespace
