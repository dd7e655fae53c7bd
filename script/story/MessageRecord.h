// The messages shown since the last story reset, for the backlog: the one
// being built by _name, _face, _text and _playvoice, and the committed ones.
#pragma once

#include <deque>
#include <string>
#include <vector>

struct MessageRecord {
    std::string name; // empty for narration
    std::string face;
    std::vector<std::string> voices;
    std::vector<std::string> lines; // as given to _text, before global words
};

struct MessageLog {
    std::deque<MessageRecord> records; // oldest first, no count limit
    MessageRecord current;
};

extern MessageLog g_MessageLog;

// Recording does nothing while the backlog is open (it shows old records).
void AddMessageLine(const char* line);
void AddMessageVoice(const char* voice);
void SetMessageFace(const char* face);
void SetMessageName(const char* name);

// Moves the current record to the end of the list and starts an empty one.
// Discarded instead while the backlog is open or system flag 6 is set, and
// when it has no voice and its lines are only blanks.
void CommitMessage();

// Commits a record of its own and goes on with the one being built. A
// keep flag keeps the current record's value (its first voice) where it has
// one.
void RecordMessage(const char* line, bool keepLine, const char* name, bool keepName, const char* voice,
                   bool keepVoice, const char* face, bool keepFace);

// Deletes every record, the current one too.
void ClearMessageLog();
