/*
 * Writes log lines to a real file in a temporary data folder and compares the resulting bytes. The
 * log's path follows XDG_DATA_HOME at the moment a line is written, so tests can move the target
 * between lines. LogStartFile begins a new run: it sets the old log aside, and the next line that
 * reaches a file starts that file afresh.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/DataPath.h"
#include "engine/system/Log.h"
#include "engine/system/PreviousLog.h"
#include "engine/system/SystemReport.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// Points the documents folder into a fresh folder and starts a new log there.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied before UseDataHome runs, since setenv may invalidate the pointer getenv returned.
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        if (dataHome != nullptr)
            m_savedDataHome = dataHome;
        UseDataHome(m_folder.Path() + "/data");
        SetDataPathTable(g_AssetKinds, "SorawataWorks\\Tamaro");
        g_LogEnabled = 1;
        // Has to come after the folder is redirected, or it would move aside a log in the real
        // data folder.
        LogStartFile();
    }

    void TearDown() override
    {
        if (m_savedDataHome)
            setenv("XDG_DATA_HOME", m_savedDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        g_LogEnabled = 1;
    }

    static void UseDataHome(const std::string& folder) { setenv("XDG_DATA_HOME", folder.c_str(), 1); }
    static std::string LogPath() { return std::string(std::getenv("XDG_DATA_HOME")) + "/SorawataWorks/Tamaro/Tamaro.log"; }

    // TempFolder takes paths relative to itself, so its own path and the slash are cut off. This
    // holds while XDG_DATA_HOME lies inside m_folder.
    std::string ReadLog() const
    {
        const std::string path = LogPath();
        return m_folder.Read(path.substr(m_folder.Path().size() + 1));
    }

    void WriteLog(const std::string& bytes) const { m_folder.Write(LogPath().substr(m_folder.Path().size() + 1), bytes); }

    TempFolder m_folder;

private:
    // No value means the variable was unset, and TearDown unsets it again; a variable set to empty
    // text is a different case.
    std::optional<std::string> m_savedDataHome;
};

TEST_F(LogTest, FirstLineOfARunReplacesTheFileAndLaterLinesAppend)
{
    // Planted after SetUp has already called LogStartFile, so it is the first line that must
    // replace the contents.
    WriteLog("previous run\r\n");
    LogPrintf("first %d", 1);
    LogPrintf("%s", "second");
    EXPECT_EQ(ReadLog(), "first 1\r\nsecond\r\n");

    LogStartFile();
    LogPrintf("next run");
    EXPECT_EQ(ReadLog(), "next run\r\n");
}

// Each start keeps the last run's log one generation back, so a crashed
// run's log is still there when the player is asked about it.
TEST_F(LogTest, EachStartKeepsTheLastRunsLogAsDotOne)
{
    const std::string previous = LogPath() + ".1";
    EXPECT_EQ(PreviousLogPath(), previous);
    LogPrintf("first run");
    LogStartFile();
    LogPrintf("second run");
    EXPECT_EQ(ReadLog(), "second run\r\n");
    EXPECT_EQ(m_folder.Read(previous.substr(m_folder.Path().size() + 1)), "first run\r\n");

    LogStartFile();
    EXPECT_EQ(ReadLog(), "");
    EXPECT_EQ(m_folder.Read(previous.substr(m_folder.Path().size() + 1)), "second run\r\n") << "one generation only";
}

TEST_F(LogTest, MissingFolderIsCreated)
{
    UseDataHome(m_folder.Path() + "/not/yet/there");
    LogPrintf("hello");
    EXPECT_EQ(ReadLog(), "hello\r\n");
}

TEST_F(LogTest, UnopenableFileIsSkippedAndTheNextOpenableLineStillStartsAfresh)
{
    // A regular file in the folder's place makes creating the log's folder fail, so "lost" is
    // dropped. The failure must not use up the fresh start: "kept" still replaces the previous run
    // instead of following it.
    m_folder.Write("blocker", "a file where the folder should be");
    UseDataHome(m_folder.Path() + "/blocker");
    LogPrintf("lost");

    UseDataHome(m_folder.Path() + "/data");
    WriteLog("previous run\r\n");
    LogPrintf("kept");
    EXPECT_EQ(ReadLog(), "kept\r\n");
}

TEST_F(LogTest, LongLinesAreCut)
{
    struct Case {
        size_t formatted;
        size_t written;
    };
    // Up to 4092 characters pass whole. Longer text is cut to 4091, so 4093 characters lose two,
    // not one.
    const Case cases[] = {{4091, 4091}, {4092, 4092}, {4093, 4091}, {5000, 4091}};
    for (const Case& c : cases) {
        LogStartFile();
        LogPrintf("%s", std::string(c.formatted, 'x').c_str());
        EXPECT_EQ(ReadLog(), std::string(c.written, 'x') + "\r\n") << c.formatted << " characters";
    }
}

TEST_F(LogTest, GameTextArrivesAsUtf8)
{
    LogPrintf("%s: %d", "ログ", 5);
    // The plain literal above is CP932 and this one UTF-8, so they match only after a conversion.
    // The cast is there because u8 literals are char8_t from C++20 on.
    EXPECT_EQ(ReadLog(), reinterpret_cast<const char*>(u8"ログ: 5\r\n"));
}

TEST_F(LogTest, DisabledLogWritesNothing)
{
    g_LogEnabled = 0;
    LogPrintf("quiet");
    EXPECT_EQ(ReadLog(), "");
    g_LogEnabled = 1;
    LogPrintf("loud");
    EXPECT_EQ(ReadLog(), "loud\r\n");
}

TEST_F(LogTest, LinesFromSeveralThreadsStayWhole)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // One letter per thread, so a line mixed from two threads shows up as a foreign
            // character.
            const std::string body(200, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i)
                LogPrintf("%d:%s", t, body.c_str());
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::istringstream log(ReadLog());
    std::string line;
    int count = 0;
    while (std::getline(log, line)) {
        ++count;
        // A digit, a colon, 200 letters and the "\r" that getline leaves in place when it splits
        // at "\n". The thread number takes one digit as long as kThreads is at most 10.
        ASSERT_EQ(line.size(), 203u) << line;
        const int t = line[0] - '0';
        EXPECT_EQ(line, std::to_string(t) + ":" + std::string(200, static_cast<char>('a' + t)) + "\r");
    }
    EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(LogTest, SystemReportWritesItsSection)
{
    EXPECT_EQ(LogSystemReport(), 0);
    const std::string log = ReadLog();
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // log begins with the section.
    EXPECT_EQ(log.rfind("\r\n[Information]\r\n", 0), 0u) << log;
    EXPECT_NE(log.find("\r\nCPU Vendor: "), std::string::npos) << log;
    EXPECT_NE(log.find("\r\nPhysical Memory: "), std::string::npos) << log;
    EXPECT_FALSE(GetSystemReport().osName.empty());
}

// The argument counts hundredths of a MHz: 345678 is 3456.78 MHz, shown as 3.45GHz because the
// digits are cut, not rounded to 3.46.
TEST(CpuClockText, ShowsMHzUpTo99999HundredthsThenGHz)
{
    EXPECT_EQ(FormatCpuClock(0), "0.00MHz");
    EXPECT_EQ(FormatCpuClock(99999), "999.99MHz");
    EXPECT_EQ(FormatCpuClock(100000), "1.00GHz");
    EXPECT_EQ(FormatCpuClock(345678), "3.45GHz");
}

} // namespace
