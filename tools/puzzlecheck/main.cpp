// puzzlecheck FILE [--data DIR]
// Cleans and parses one puzzle-stage file as the game does and prints its
// title, its cells ('#' wall, '.' room, '+' passage, two digits for a
// numbered room cell) and its units; or the error and exit 1. With DIR the
// names are looked up in that program folder's "btEdit" table; without it
// every name is unknown.
#include <cstdio>
#include <cstring>
#include <string>

#include "dungeon/puzzle/PuzzleStage.h"
#include "engine/files/DataPath.h"
#include "engine/files/PakSet.h"
#include "engine/system/Product.h"
#include "platform/os/Files.h"
#include "platform/os/TextEncoding.h"
#include "platform/os/UserFolders.h"
#include "platform/win32/Module.h"
#include "platform/win32/Sync.h"
#include "tools/common/PrintLog.h"
#include "tools/common/ScratchDocuments.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: puzzlecheck FILE [--data DIR]\n");
    return 2;
}

void PrintStage(const PuzzleStage& stage)
{
    std::printf("title: %s\n", platform::Cp932ToUtf8(stage.title.c_str()).c_str());
    std::printf("size: %d x %d\n", stage.width, stage.height);
    for (int y = 0; y < stage.height; ++y) {
        std::string row;
        for (int x = 0; x < stage.width; ++x) {
            const PuzzleCell& cell = stage.cells[static_cast<size_t>(x + y * stage.width)];
            if (cell.number >= 0)
                row += std::to_string(cell.number / 10) + std::to_string(cell.number % 10);
            else
                row += cell.kind == 1 ? "##" : cell.kind == 3 ? ".." : "++";
        }
        std::puts(row.c_str());
    }
    for (const PuzzleUnit& unit : stage.units)
        std::printf("unit: cell %02d id %d count %d\n", unit.key, unit.id, unit.count);
    for (const PuzzleItem& item : stage.items)
        std::printf("item: id %d flags 0x%x count %d\n", item.id, static_cast<unsigned>(item.flags), item.count);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--data") == 0))
        return Usage();
    const auto text = platform::ReadWholeFile(argv[1], 16u << 20);
    if (!text) {
        std::fprintf(stderr, "puzzlecheck: cannot read %s\n", argv[1]);
        return 1;
    }
    ScratchDocuments documents;
    PrintLogOnStandardError();
    if (argc == 4) {
        platform::SetProgramFolder(argv[3]);
        const std::string subFolder = std::string(kMakerKey) + "\\" + kProductKey;
        SetDataPathTable(g_AssetKinds, subFolder.c_str());
        MountPacks(MakeDataPath(kAssetProgramFile, "*.pak"), 0);
        while (!ArePacksMounted())
            Sleep(1);
    }
    const std::string path = argv[1];
    const std::string name = path.substr(path.find_last_of('/') + 1);
    PuzzleStage stage;
    std::string error;
    const bool parsed = ParsePuzzleStage(&stage, CleanPuzzleText(*text), name, &error);
    if (parsed)
        PrintStage(stage);
    else
        std::printf("%s\n", platform::Cp932ToUtf8(error.c_str()).c_str());
    g_PackSet.CloseAll();
    SetDebugOutputHandler(nullptr);
    return parsed ? 0 : 1;
}
