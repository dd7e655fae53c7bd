#!/usr/bin/env python3
"""Runs the benchmark programs of a build folder and prints one table: each
pair's ratio (measured / baseline, both from the same run), its goal and
whether the goal holds.

  bench_table.py BUILD_DIR [--repetitions N] [PROGRAM ...]

PROGRAM is a program's name without "bench_" (PakRead); without any, all
run. With repetitions, each time is the median of N runs.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

# Where a program draws through the headless device, the rasteriser works on
# threads of its own, so its pairs compare the benchmark thread's CPU time;
# the others compare wall time.
CPU = "cpu_time"
WALL = "real_time"
# A pair may compare a user counter of the two benchmarks instead of a time:
# the soak's resident memory, an entry's wall-clock time.
RSS = "rss"
ENTRY_WALL = "wall_ms"
COUNTERS = (RSS, ENTRY_WALL)


def pak_mount_speedup_goal():
    # Three on eight cores; fewer cores can give proportionally less.
    return 3.0 * min(8, os.cpu_count() or 1) / 8


# (program, measured, baseline, goal, "<=" or ">=", clock): the ratio is
# measured / baseline; a goal of None shows the ratio alone. The goals are
# the ones the programs' opening comments give.
PAIRS = [
    ("BacklogPage", "BacklogDraw", "BacklogFontDraw", 1.3, "<=", CPU),
    ("BattleEffects", "RisingHitFrames", "RawParticleDraws", 2.0, "<=", CPU),
    ("BattleEffects", "ThunderStormFrames", "RawThunderStormDraws", 2.0, "<=", CPU),
    ("BattleField", "WithUnits", "NoUnits", 1.5, "<=", CPU),
    ("BattleScene", "SceneFrame", "FieldUpdate", 1.3, "<=", CPU),
    ("BattleScene", "DecisionFrame", "FieldUpdate", None, "", CPU),
    ("Billboards", "BatchedBillboards", "OneRawDraw", 1.5, "<=", CPU),
    ("DataTables", "LoadTables", "ReadDataFiles", 1.25, "<=", WALL),
    # Floors 26-30 of one long run against floors 1-5: the game thread's CPU
    # time per frame (the manual time), and the resident memory.
    ("DungeonSoak", "LastFloors", "FirstFloors", 1.1, "<=", WALL),
    ("DungeonSoak", "LastFloors", "FirstFloors", 1.2, "<=", RSS),
    # Frames 700-1200 on the dungeon's first floor as the program's start-up
    # leaves the heap, against the same frames in a process whose heap keeps
    # all it frees: the game thread's CPU time per frame.
    ("DungeonFrames", "GameHeap", "KeptHeap", 1.2, "<=", WALL),
    ("DefinitionText", "TokenizeDefinitionText", "PlainSplit", 3.0, "<=", WALL),
    ("EffectRegistry", "RegistryPass", "PlainLoop", 1.3, "<=", CPU),
    ("FieldFrame", "AllPasses", "PlainPass", 4.0, "<=", CPU),
    ("FieldModels", "Sorted", "MeshOrder", 1.5, "<=", WALL),
    ("FieldModels", "FieldLoad", "BareLoad", 2.0, "<=", WALL),
    ("FloorBuild", "LargeFloor", "SmallFloors", 1.5, "<=", CPU),
    # What each cell adds to the game's own way into a puzzle stage (loaded,
    # begun, first frame drawn) from 142 x 142 to 200 x 200, against what each
    # adds from 20 x 20 to 142 x 142: the game thread's CPU time (the manual
    # time), fixed costs left out. Growth linear in the cells gives 1 or less
    # (0.50-0.64 measured), as the square of the cells about 3: a cell dearer
    # on the larger stage is growth worse than linear.
    ("FloorBuild", "CellCost/from:142/to:200", "CellCost/from:20/to:142", 1.0, "<=", WALL),
    # The game's own entries into that stage, picked from the sample menu: the
    # first in a fresh process, one after the reset of a load, one after the
    # title, each against the same stage entered warm (the game thread's CPU
    # time, the manual time). The first and the one after the title map the
    # stage's memory anew by design: shown without a goal. In one run, the
    # entry after a load against the one after the title shows the pages a
    # load keeps.
    ("FloorEntry", "AfterReset", "WarmEntry", 1.5, "<=", WALL),
    ("FloorEntry", "AfterReset", "AfterTitle", 0.8, "<=", WALL),
    ("FloorEntry", "FirstEntry", "WarmEntry", None, "", WALL),
    ("FloorEntry", "AfterTitle", "WarmEntry", None, "", WALL),
    # The two entries after a load apart, and the first entry's wall-clock
    # time, as the player waits it, beside the warm entry's.
    ("FloorEntry", "AfterReset1", "AfterReset2", None, "", WALL),
    ("FloorEntry", "FirstEntry", "WarmEntry", None, "", ENTRY_WALL),
] + [
    # The generator per row of its parameter table; the goal holds for the
    # deepest row (levels 31 and above).
    ("FloorGen", "Generate/%d/process_time" % row, "PlainFill/%d/process_time" % row,
     50.0 if row == 5 else None, "<=" if row == 5 else "", CPU)
    for row in range(6)
] + [
    ("FontPage", "FontPageWarm", "FontPageCold", 0.2, "<=", CPU),
    ("HudFrame", "PanelAndLog", "DirectPieces", 1.3, "<=", CPU),
    ("HudFrame", "LogUpdate/10000", "LogUpdate/10", 1.1, "<=", WALL),
    ("LayerPass", "LayerPass", "DirectTransforms", 1.5, "<=", CPU),
    ("Lightning", "RainScene", "RainRawBatches", 2.0, "<=", CPU),
    ("Lightning", "FlickeringBolts", "BoltRawStrips", 2.0, "<=", CPU),
] + [
    # Each part of the mode soak's round (rounds 2 and 3) against the part in
    # a fresh process (its second and third passes): the game thread's CPU
    # time per frame, its drawing included, the quicker of the two plays on
    # each side.
    ("ModeSoak", part + "InRound", part + "Fresh", 1.5, "<=", WALL)
    for part in ("SaveAndLoad", "Story", "Town", "Field", "Suspend", "Floors", "Puzzle", "Title")
] + [
    # The title's resident memory at the last round's end against the title
    # of a fresh process that has played nothing else.
    ("ModeSoak", "TitleInRound", "TitleFresh", 1.19, "<=", RSS),
    # The page draws 196 glyphs against the plain lines' 84, each one draw
    # of the GL driver, whose own work is most of either side.
    ("MessagePage", "MessagePageLayout", "MessagePageFontDraw", 2.75, "<=", CPU),
    # One worker at a time against all at once: the blocking mount, on the
    # caller's thread, starts no worker.
    ("PakMount", "MountWaitingForEach", "Mount/parallel:1/zlib:0", pak_mount_speedup_goal(), ">=", WALL),
    # A blocking mount with libdeflate against one with zlib: the parse,
    # alike on both sides, is some 0.44 of the instructions with libdeflate,
    # and zlib's inflate 1.7 times libdeflate's, which leaves some 0.71.
    ("PakMount", "Mount/parallel:0/zlib:0", "Mount/parallel:0/zlib:1", 0.8, "<=", WALL),
    ("PakRead", "PakRead", "RawInflate", 0.6, "<=", WALL),
    ("Random", "IntRange", "RawStep", None, "", WALL),
    ("Random", "FloatRange", "RawStep", None, "", WALL),
    ("SaveSlots", "SaveSlot64K", "CompressAndWrite64K", 1.5, "<=", WALL),
    ("SaveSlots", "ScanHundredSlots", "ReadHundredSlotsWhole", 0.2, "<=", WALL),
    ("ScriptBinding", "BoundEngineCall", "PlainLuaCall", None, "", WALL),
    ("Sprites", "SpriteGroup", "ScreenPlanes", 1.5, "<=", CPU),
    ("TexturedQuads", "LayerQuads", "RawGlQuads", 1.3, "<=", CPU),
    ("TexturedQuads", "LayerProgramCacheHit", "RawGlProgramSwitch", None, "", CPU),
    ("TitleFrame", "TitleFrame", "TitlePlanes", 1.5, "<=", CPU),
    # Rounds 26-30 of the story, title, menus and town against rounds 6-10:
    # the game thread's CPU time per frame, and the resident memory.
    ("TownSoak", "LastRounds", "FirstRounds", 1.1, "<=", WALL),
    ("TownSoak", "LastRounds", "FirstRounds", 1.2, "<=", RSS),
    ("XFileModels", "LoadAgain", "LoadFirst", 0.1, "<=", CPU),
    ("XFileModels", "Skin", "SkinPlainLoop", 2.0, "<=", CPU),
]

TO_NANOSECONDS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def run_program(build_dir, program, repetitions):
    """The program's times in nanoseconds by benchmark name and clock, or an
    error text."""
    path = os.path.join(build_dir, "bench_" + program)
    if not os.access(path, os.X_OK):
        return None, "not built"
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [path, "--benchmark_out=" + out.name, "--benchmark_out_format=json"]
        if repetitions > 1:
            # Interleaved, the runs of a pair share whatever the machine's
            # speed does meanwhile.
            command += ["--benchmark_repetitions=%d" % repetitions, "--benchmark_report_aggregates_only=true",
                        "--benchmark_enable_random_interleaving=true"]
        result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            lines = result.stderr.strip().splitlines()
            return None, "failed: " + (lines[-1] if lines else "exit status %d" % result.returncode)
        report = json.load(open(out.name))
    times = {}
    for entry in report.get("benchmarks", []):
        if repetitions > 1 and entry.get("aggregate_name") != "median":
            continue
        if entry.get("error_occurred"):
            continue
        name = entry.get("run_name", entry["name"])
        # Fixed iteration counts and manual timing add suffixes the pairs
        # leave out.
        name = re.sub(r"(/iterations:\d+|/real_time|/manual_time)+$", "", name)
        scale = TO_NANOSECONDS[entry.get("time_unit", "ns")]
        times[name] = {CPU: entry["cpu_time"] * scale, WALL: entry["real_time"] * scale}
        for counter in COUNTERS:
            if counter in entry:
                times[name][counter] = entry[counter]
    return times, None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir")
    parser.add_argument("--repetitions", type=int, default=1)
    parser.add_argument("programs", nargs="*")
    args = parser.parse_intermixed_args()
    known = sorted({pair[0] for pair in PAIRS})
    unknown = [p for p in args.programs if p not in known]
    if unknown:
        sys.exit("bench_table.py: no pairs for %s (known: %s)" % (", ".join(unknown), ", ".join(known)))
    programs = args.programs or known

    load_before = os.getloadavg()
    rows = []
    for program in programs:
        times, error = run_program(args.build_dir, program, args.repetitions)
        for name, measured, baseline, goal, sense, clock in PAIRS:
            if name != program:
                continue
            pair = "%s / %s" % (measured, baseline)
            goal_text = "%s %.2f" % (sense, goal) if goal is not None else "-"
            if error is None and (measured not in times or baseline not in times):
                error = "no time for " + (measured if measured not in times else baseline)
            if error is not None:
                rows.append((program, pair, "-", goal_text, error))
                continue
            if clock not in times[measured] or clock not in times[baseline]:
                rows.append((program, pair, "-", goal_text, "no " + clock))
                continue
            ratio = times[measured][clock] / times[baseline][clock]
            holds = "-" if goal is None else ("yes" if (ratio <= goal if sense == "<=" else ratio >= goal) else "NO")
            clock_text = {CPU: "cpu", WALL: "wall", RSS: "rss", ENTRY_WALL: "wall_ms"}[clock]
            rows.append((program, pair, "%.3f %s" % (ratio, clock_text), goal_text, holds))
    load_after = os.getloadavg()

    header = ("program", "pair", "ratio", "goal", "holds")
    widths = [max(len(row[i]) for row in rows + [header]) for i in range(len(header))]
    for row in [header] + rows:
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
    print("load average (1 min) %.2f before, %.2f after, on %d cores" % (load_before[0], load_after[0], os.cpu_count()))
    # A goal missed on a busy machine is a figure to look at, not a failure.
    return 1 if any(row[2] == "-" for row in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
