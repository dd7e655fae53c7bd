// Lays story text out in the message window: lines broken to a fixed width
// with the Japanese line-start rules, ruby over its base text, global words,
// the speaker's name, lines per page and the page's auto-advance wait.
// Glyphs go to a sink, so the layout runs without a device.
#pragma once

#include <cstddef>

#include "platform/d3d9/D3D9Types.h"
#include "platform/win32/Types.h"

// Where laid-out text goes. x counts from the game area's left edge, y from
// the window's top.
class GlyphSink {
public:
    virtual ~GlyphSink() = default;
    // One display line in the message font.
    virtual void DrawLine(int x, int y, D3DCOLOR color, const char* text) = 0;
    // One ruby character in the ruby font.
    virtual void DrawRuby(int x, int y, D3DCOLOR color, const char* character) = 0;
    // A new page: the text planes back to opaque black.
    virtual void ClearText() = 0;
};

// Characters that may not start a line, and the opening brackets (with the
// full-width space) before which a message line gets no indent.
extern const char KinsokuChars[];
extern const char OpeningChars[];

// The widest line: 30 cells, 2 x 30 - 2 bytes, plus one hanging character
// and the last character that reached the limit.
constexpr size_t kMessageLineBufferSize = 64;

struct MessageLineBuffer {
    char bytes[kMessageLineBufferSize] = {};
    size_t length = 0;
};

// What the layout needs of the window: its geometry, whether a face is
// shown, and the settings.
struct MessageLayoutContext {
    GlyphSink* sink = nullptr;
    int lineCell = 22;     // L, the message font's height
    int lineHeight = 30;   // trunc(1.4 L)
    int nameX = 58;        // also the text's left
    int nameRow = 446;
    int textTop = 465;
    int fontHeight = 20;   // H
    double scale = 1.0;
    bool faceShown = false;
    bool backlogOpen = false;
};

// A message line starts with a full-width space unless its first character
// is an opening bracket (or that space).
void StartMessageLine(const char* text, MessageLineBuffer* line);

// Lays out and draws one display line starting at text + *consumed, after
// what `line` holds already; *consumed moves past the bytes used. False when
// a character was not printable (it is shown as a space).
bool LayoutMessageText(const MessageLayoutContext& context, const char* text, int x, int y, size_t* consumed,
                       MessageLineBuffer* line, D3DCOLOR color, bool honourBreaks);

// Positions and lays out the speaker's name (nameMode, `consumed` kept) or
// one display line of the message (the page's line count grows), and adds
// to the page's auto wait. *newPage clears the text first.
bool LayoutMessageLine(const MessageLayoutContext& context, const char* text, size_t* consumed, bool* newPage,
                       bool nameMode);
