/*
 * Reports the counter of a maze play to the information server and raises it by one, in the maze
 * stage only. CountMazePlay sends on the calling thread and may warn the player;
 * CountMazePlayAsync raises the counter first and leaves the sending to a detached worker that
 * warns nobody. Both copy the script variables into a MazeReport beforehand and send through
 * PostMazeCounter. WaitMazeCounterThreads lets a caller wait for the workers.
 */
#include "shell/MazeCounter.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/net/ServerReply.h"
#include "engine/system/Log.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageBox.h"
#include "script/ScriptConstants.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxRelay.h"
#include "core/InfoServer.h"
#include "core/ScriptServices.h"
#include "shell/services/OnlinePartyServices.h"

std::atomic<bool> g_MazeRequestError{false};

namespace {

constexpr size_t kMazeReplyLimit = 1023;
constexpr char kCounterPage[] = "maze/counter.html";

// Workers announced and not yet finished; raised before a thread starts, lowered as its last act.
std::atomic<int> g_MazeCounterThreads{0};

bool InMazeStage() { return GetOnlinePartyServices().GetStagePosition().stage == STAGE_MAZE; }

struct MazeReport {
    int saveId;
    int counter;
    bool emptyHand;
};

// Read on the main thread: workers never touch script variables.
MazeReport CurrentReport()
{
    ScriptServices& script = GetScriptServices();
    return {script.GetVar("MazePlayingID"), script.GetVar("MazeCounter"), script.GetVar("MazeEmptyHand") != 0};
}

std::string CounterQuery(const MazeReport& report)
{
    // Large enough: two ints of at most 11 characters and 16 of fixed text make 38, plus the
    // terminator.
    char query[64];
    std::snprintf(query, sizeof query, "saveid=%d&counter=%d", report.saveId, report.counter);
    return query;
}

// The server's word on a play it leaves out of the ranking.
void WarnExcluded(const std::string& reply, const std::vector<std::string>& tokens)
{
    std::string text = (tokens.size() > 1 ? tokens[1] : std::string()) + "\r\nランキングの対象から外れます。";
    PostMessageBox(g_MainWindow, text.c_str(), "警告！", MB_OK | MB_ICONWARNING);
    LogPrintf("%s", reply.c_str());
    ScriptServices& script = GetScriptServices();
    LogPrintf("saveid=%d counter=%d", script.GetVar("MazePlayingID"), script.GetVar("MazeCounter"));
}

void SendFromWorker(std::shared_ptr<CRITICAL_SECTION> section, MazeReport report, InfoServerAccess access)
{
    // Held for the whole exchange, so workers given the same section send one after another.
    EnterCriticalSection(section.get());
    PostMazeCounter(access, kCounterPage, CounterQuery(report).c_str(), false, report.emptyHand);
    LeaveCriticalSection(section.get());
    // The share goes before the count: a wait that sees no worker left sees
    // no section held by one either.
    section.reset();
    // fetch_sub returns the count before the subtraction: 1 for the last worker. Zero or less
    // means more ends than starts.
    if (g_MazeCounterThreads.fetch_sub(1) <= 0)
        LogPrintf("RequestCount error.");
}

} // namespace

bool IsRequestError() { return g_MazeRequestError.load(); }

// `report` asks for log lines and a look at the reply, which may read script variables, so workers
// pass false. `emptyHand` decides whether a failed request sets g_MazeRequestError; nothing here
// clears that again.
void PostMazeCounter(const InfoServerAccess& access, const char* page, const char* query, bool report,
                     bool emptyHand)
{
    std::string reply;
    if (!InfoServerGet(access, page, query, &reply, kMazeReplyLimit)) {
        if (report)
            LogPrintf(" %s error.", page);
        if (emptyHand)
            g_MazeRequestError.store(true);
        return;
    }
    if (!report || !emptyHand)
        return;
    const std::vector<std::string> tokens = SplitReplyTokens(reply);
    // A reply without tokens passes without a warning.
    if (!tokens.empty() && std::atoi(tokens[0].c_str()) != kReplySuccess)
        WarnExcluded(reply, tokens);
}

void CountMazePlay()
{
    if (!InMazeStage())
        return;
    const MazeReport report = CurrentReport();
    const InfoServerAccess access = CurrentInfoServerAccess();
    PostMazeCounter(access, kCounterPage, CounterQuery(report).c_str(), true, report.emptyHand);
    char check[32];
    std::snprintf(check, sizeof check, "saveid=%d", report.saveId);
    PostMazeCounter(access, "maze/check.html", check, true, report.emptyHand);
    // Raised after sending: with a counter of 5 the server is told 5, and 6 is stored even if the
    // request failed.
    GetScriptServices().SetVar("MazeCounter", report.counter + 1);
}

void CountMazePlayAsync(std::shared_ptr<CRITICAL_SECTION> section, int send)
{
    if (!InMazeStage())
        return;
    const MazeReport report = CurrentReport();
    GetScriptServices().SetVar("MazeCounter", report.counter + 1);
    // The play is already counted here; without `send` or a section only the report is left out.
    if (send == 0 || section == nullptr)
        return;
    // Counted before the thread exists, so a wait that starts right now cannot miss it; the catch
    // takes it back when no thread could be made.
    g_MazeCounterThreads.fetch_add(1);
    try {
        std::thread(SendFromWorker, std::move(section), report, CurrentInfoServerAccess()).detach();
    } catch (const std::system_error&) {
        g_MazeCounterThreads.fetch_sub(1);
        LogPrintf("%s error.", kCounterPage);
    }
}

int WaitMazeCounterThreads(DWORD milliseconds)
{
    const DWORD start = timeGetTime();
    int running = g_MazeCounterThreads.load();
    // The unsigned difference survives the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. With 0
    // milliseconds the count is returned without waiting.
    while (running > 0 && timeGetTime() - start < milliseconds) {
        Sleep(1);
        running = g_MazeCounterThreads.load();
    }
    return running;
}
