/*
 * Plays a list of round parts as one run of the program and splits what it measures by part.
 * PlayParts joins the parts' events on one frame count and sets g_run; ObserveFrame then adds each
 * frame to the current part and moves on at its last frame, while KeepPrinted files the output
 * under the same part. Once the run is over, the printed text and the slot counts decide whether
 * each part really played.
 */
#include "bench/modesoak/PartPlay.h"

#include <mutex>
#include <regex>

#include "bench/WholeProgram.h"
#include "core/SaveSlots.h"
#include "engine/gfx/DeviceResource.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteData.h"
#include "engine/gui/GuiBalloon.h"
#include "engine/gui/GuiWindow.h"
#include "engine/sound/DirectSound.h"
#include "engine/system/Random.h"
#include "platform/os/ProcessUsage.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/Module.h"
#include "render/Model.h"
#include "script/story/layers/Layer.h"

namespace {

// The seed each part starts from (the replays' seed).
constexpr uint32_t kPartSeed = 7;

// What lives on the title: a mode that leaves its objects behind shows.
struct LiveObjects {
    // One word without spaces: the fresh process prints it and its parent reads it back with >>.
    const char* name;
    size_t (*count)();
};

size_t CountSounds()
{
    size_t sounds = 0;
    if (g_SoundManager != nullptr)
        g_SoundManager->ForEachSound([&sounds](DSSound&) { ++sounds; });
    return sounds;
}

const LiveObjects kLiveObjects[] = {
    {"textures", [] { return static_cast<size_t>(g_TextureList.Count()); }},
    {"surfaces", [] { return static_cast<size_t>(g_SurfaceList.Count()); }},
    {"planes", [] { return static_cast<size_t>(g_PlaneList.Count()); }},
    {"models", [] { return ModelList().size(); }},
    {"sounds", CountSounds},
    {"sprites", [] { return static_cast<size_t>(GetSpriteListEnd() - GetSpriteListBegin()); }},
    {"spriteFiles", CountSpriteData},
    {"layers", [] { return g_LayerList.size(); }},
    {"windows", [] { return g_GuiWindows.size(); }},
    {"balloons", [] { return g_GuiBalloons.size(); }},
};

// The run under way: the observer and the output handlers are plain
// functions.
struct PartRun {
    std::vector<const RoundPart*> parts;
    // Running totals: parts of 100 and 50 frames end at 100 and 150.
    std::vector<int> ends; // frames run when each part is over
    std::vector<SoakPart>* figures = nullptr;
    std::vector<int> filledSlots; // player save slots filled when each part is over
    std::vector<std::string> printed; // CP932, as the program wrote it
    std::mutex printing;              // the log may write from any thread
    // Index of the part under way, equal to the number of parts once all are over. It changes
    // under the printing lock, since KeepPrinted may read it from another thread.
    size_t current = 0;
    int frame = 0;
    double lastCpuSeconds = 0;
};

// Set only while PlayParts plays; both callbacks use it without a null check.
PartRun* g_run = nullptr;

void TakeTitleFigures(SoakPart& figures)
{
    figures.residentMegabytes = static_cast<double>(platform::ResidentBytes()) / kMegabyte;
    for (const LiveObjects& live : kLiveObjects)
        figures.live.emplace_back(live.name, static_cast<double>(live.count()));
}

int FilledPlayerSlots()
{
    int filled = 0;
    for (int slot = 0; slot < kPlayerSlotCount; ++slot)
        filled += GetSaveSlot(slot).present ? 1 : 0;
    return filled;
}

void ObserveFrame()
{
    PartRun& run = *g_run;
    const double now = platform::ThreadCpuSeconds();
    ++run.frame;
    if (run.current < run.parts.size()) {
        SoakPart& figures = (*run.figures)[run.current];
        // Counts from the end of the last observation, so that the observer's own work stays out.
        figures.cpuSeconds += now - run.lastCpuSeconds;
        ++figures.frames;
        // The count is at least 1 here, so a titleShown of -1 never matches.
        if (figures.frames == run.parts[run.current]->titleShown)
            TakeTitleFigures(figures);
        // Moves on by at most one part a frame, so each part needs at least one frame. The seed
        // set here is the one the next part starts with.
        if (run.frame == run.ends[run.current]) {
            run.filledSlots[run.current] = FilledPlayerSlots();
            std::lock_guard<std::mutex> lock(run.printing);
            ++run.current;
            SeedRandom(kPartSeed);
        }
    }
    run.lastCpuSeconds = platform::ThreadCpuSeconds();
}

void KeepPrinted(const char* text)
{
    std::lock_guard<std::mutex> lock(g_run->printing);
    if (g_run->current < g_run->printed.size())
        g_run->printed[g_run->current] += text;
}

// The first of the part's lines missing from what it printed, in order; ""
// when none is.
std::string MissingLine(const RoundPart& part, const std::string& printed)
{
    // Converted as a whole, so that a character split between two writes comes out right. In CP932
    // a character's second byte can equal a backslash, which a regular expression would misread.
    const std::string text = platform::Cp932ToUtf8(printed);
    auto from = text.cbegin();
    for (const std::string& line : part.printed) {
        const std::string pattern = platform::Cp932ToUtf8(line);
        std::smatch match;
        if (!std::regex_search(from, text.cend(), match, std::regex(pattern)))
            return pattern;
        // The next search starts after this match, so a pattern listed twice must be printed
        // twice.
        from = match[0].second;
    }
    return "";
}

} // namespace

bool PlayParts(const std::vector<const RoundPart*>& parts, std::vector<SoakPart>* figures, std::string* error)
{
    PartRun run;
    run.parts = parts;
    run.figures = figures;
    run.printed.resize(parts.size());
    run.filledSlots.resize(parts.size());
    figures->assign(parts.size(), SoakPart{});
    std::vector<ScriptedInput> events;
    int frames = 0;
    for (const RoundPart* part : parts) {
        for (ScriptedInput event : part->events) {
            // With 100 frames before it, a part's frame 1 becomes frame 101.
            event.frame += frames;
            events.push_back(event);
        }
        frames += part->frames;
        run.ends.push_back(frames);
    }
    g_run = &run;
    run.lastCpuSeconds = platform::ThreadCpuSeconds();
    const DebugOutputHandler printing = SetDebugOutputHandler(KeepPrinted);
    PlayWholeProgram(std::move(events), frames, ObserveFrame);
    // Put back before g_run is cleared, since KeepPrinted goes through it.
    SetDebugOutputHandler(printing);
    g_run = nullptr;

    if (run.frame != frames) {
        *error = "the program ended after " + std::to_string(run.frame) + " of " + std::to_string(frames) + " frames";
        return false;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string missing = MissingLine(*parts[i], run.printed[i]);
        // Exactly one more filled slot than when the part before ended: 3 then 4 passes, while a
        // save over a filled slot leaves 3. The first part has nothing to compare with.
        const bool saved = i > 0 && run.filledSlots[i] == run.filledSlots[i - 1] + 1;
        if (missing.empty() && (saved || !parts[i]->savesToNewSlot))
            continue;
        const int start = run.ends[i] - parts[i]->frames + 1;
        *error = parts[i]->name + ", played from frame " + std::to_string(start) + ", " +
                 (missing.empty() ? "saved to no new slot" : "did not print \"" + missing + "\"");
        return false;
    }
    return true;
}
