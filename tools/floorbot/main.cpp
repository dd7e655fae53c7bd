// floorbot --seed S --stage N --floor F [--turns T] [--data DIR]: plays
// floor F of stage N headless from the random state a run started with seed
// S has, the floor set up as the sample's stage script sets up a dungeon
// floor. The bot walks a shortest way to the exit through the player's keys
// and attacks an enemy beside it and what stands in its way. Prints one line per player turn, then
// "BtlResult=R BtlParam=P turns=K checksum=C", C an FNV-1a hash of the turn
// lines. Exit status 0 when the stage gave a result within T turns (400 by
// default), 1 otherwise, 2 for a bad command line.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dungeon/stage/StageFunctions.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "gamedata/GameDataInit.h"
#include "tools/common/FloorOptions.h"
#include "tools/common/HeadlessScreen.h"
#include "tools/common/PrintLog.h"
#include "tools/common/ProgramData.h"
#include "tools/common/ScratchDocuments.h"
#include "tools/common/StageServices.h"
#include "tools/floorbot/FloorBot.h"

namespace {

constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;
constexpr long long kDefaultTurns = 400;

struct Options {
    FloorChoice choice;
    long long turns = kDefaultTurns;
};

bool ParseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const OptionRead read = ReadFloorOption(argc, argv, &i, &options->choice);
        if (read == OptionRead::Bad)
            return false;
        if (read == OptionRead::Taken)
            continue;
        if (std::strcmp(argv[i], "--turns") != 0 || i + 1 >= argc || !ParseInt(argv[++i], 1, 1000000, &options->turns))
            return false;
    }
    return options->choice.Complete();
}

// 64-bit FNV-1a, fed line by line with each line's ending.
class Checksum {
public:
    void Add(const std::string& line)
    {
        for (unsigned char c : line)
            Mix(c);
        Mix('\n');
    }
    uint64_t Value() const { return m_hash; }

private:
    void Mix(unsigned char c)
    {
        m_hash ^= c;
        m_hash *= 0x100000001B3ull;
    }
    uint64_t m_hash = 0xCBF29CE484222325ull;
};

int Play(const Options& options)
{
    InitGameData();
    SeedRandom(static_cast<uint32_t>(options.choice.seed));
    if (!BeginDungeonFloor(static_cast<int>(options.choice.stage), static_cast<int>(options.choice.floor))) {
        std::fprintf(stderr, "floorbot: stage %lld floor %lld cannot be loaded\n", options.choice.stage,
                     options.choice.floor);
        return 1;
    }
    Checksum checksum;
    FloorBot bot;
    const BotOutcome outcome = bot.Play(static_cast<int>(options.turns), [&checksum](const std::string& line) {
        checksum.Add(line);
        std::printf("%s\n", line.c_str());
    });
    BTL_ReleaseStage();
    if (!outcome.ended) {
        std::fprintf(stderr, "floorbot: %s\n", outcome.failure.c_str());
        return 1;
    }
    std::printf("BtlResult=%d BtlParam=%d turns=%d checksum=%016" PRIx64 "\n", outcome.result, outcome.param,
                outcome.turns, checksum.Value());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: floorbot --seed S --stage N --floor F [--turns T] [--data DIR]\n");
        return 2;
    }
    PrintLogOnStandardError();
    ScratchDocuments documents;
    MountProgramData();
    if (!OpenHeadlessScreen(kWidth, kHeight)) {
        std::fprintf(stderr, "floorbot: no device\n");
        return 1;
    }
    InstallStageServices();
    const int status = Play(options);
    ReleaseHeadlessDevice();
    g_PackSet.CloseAll();
    return status;
}
