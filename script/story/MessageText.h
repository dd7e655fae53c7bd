// The story scripts' message commands: the speaker's name, a line of text,
// the end of a page, and a message box of the window toolkit.
#pragma once

#include <string>

class GlyphSink;

extern std::string g_SpeakerName; // empty = narration

// "#n" takes global word n, "*" means no name.
void _name(const char* name);
// Lays one script line out; false when a character was not printable.
bool _text(const char* text);
// Ends the page: it waits for the player, for waitSeconds (>= 0), or in auto
// mode for the page's auto wait; markRead marks page `page` of the script read.
void _page(int page, double waitSeconds, bool markRead);
// A toolkit window holding the text until the player closes it.
void _Message(const char* text, bool flag);

// Tests lay text out into their own sink; null goes back to the text planes.
void SetMessageSinkOverride(GlyphSink* sink);
