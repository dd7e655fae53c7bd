/*
 * Gathers the name, face, voices and lines of the message being shown in the log's current record
 * and moves finished records to the list that the backlog replays from. The Add and Set functions
 * fill the record piece by piece and CommitMessage closes it. RecordMessage borrows the same slot
 * to commit a separate record.
 */
#include "script/story/MessageRecord.h"

#include <utility>

#include "script/story/MessageWindowState.h"
#include "script/story/StoryScene.h"

MessageLog g_MessageLog;

namespace {

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// Full-width spaces (81 40), spaces, tabs, CR and LF only.
bool IsBlank(const std::string& line)
{
    // Reads the text as double-byte characters: an 81 at the very end, or one followed by a byte
    // other than 40, counts as text. An empty line is blank.
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == 0x81 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) == 0x40) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

bool IsBlankMessage(const MessageRecord& record)
{
    // One voice is enough to keep a record that has no text; a name or a face alone is not.
    if (!record.voices.empty())
        return false;
    for (const std::string& line : record.lines)
        if (!IsBlank(line))
            return false;
    return true;
}

} // namespace

void AddMessageLine(const char* line)
{
    if (!IsBacklogOpen())
        g_MessageLog.current.lines.push_back(Text(line));
}

void AddMessageVoice(const char* voice)
{
    if (!IsBacklogOpen())
        g_MessageLog.current.voices.push_back(Text(voice));
}

void SetMessageFace(const char* face)
{
    if (!IsBacklogOpen())
        g_MessageLog.current.face = Text(face);
}

void SetMessageName(const char* name)
{
    if (!IsBacklogOpen())
        g_MessageLog.current.name = Text(name);
}

void CommitMessage()
{
    // Taken out before the tests, so the current record starts empty again even when the old one
    // is dropped.
    MessageRecord record = std::exchange(g_MessageLog.current, MessageRecord{});
    if (IsBacklogOpen() || g_SystemFlags[6] != 0 || IsBlankMessage(record))
        return;
    g_MessageLog.records.push_back(std::move(record));
}

void RecordMessage(const char* line, bool keepLine, const char* name, bool keepName, const char* voice,
                   bool keepVoice, const char* face, bool keepFace)
{
    // CommitMessage empties the current slot, so the half-built message survives only through this
    // copy, moved back at the end.
    MessageRecord building = g_MessageLog.current;
    MessageRecord& record = g_MessageLog.current;
    if (!(keepLine && !record.lines.empty()))
        record.lines = {Text(line)};
    if (!(keepName && !record.name.empty()))
        record.name = Text(name);
    // No voice gives an empty list rather than one empty string, which would make a blank record
    // count as voiced. The else branch only runs with a voice present, so its resize can only
    // shorten the list.
    if (!(keepVoice && !record.voices.empty()))
        record.voices = voice != nullptr && *voice != '\0' ? std::vector<std::string>{voice}
                                                           : std::vector<std::string>{};
    else
        record.voices.resize(1);
    if (!(keepFace && !record.face.empty()))
        record.face = Text(face);
    CommitMessage();
    g_MessageLog.current = std::move(building);
}

void ClearMessageLog() { g_MessageLog = MessageLog{}; }
