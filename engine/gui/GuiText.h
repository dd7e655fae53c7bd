// Text helpers of the window toolkit: colour codes left out of measurements,
// balloon lines, and the GDI measurement that sizes rows and balloons.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/Gdi.h"
#include "platform/win32/Types.h"

// The text without its "[...]" runs. Double-byte characters are kept or
// skipped whole, so a trail byte that looks like a bracket is never taken
// for one; an unclosed run reaches the end.
std::string StripColorCodes(std::string_view text);

// Balloon lines: the text split at single-byte '\n' and '/'; colour codes
// are kept. An empty text is one empty line.
std::vector<std::string> SplitBalloonLines(std::string_view text);

// The size of the text in a GDI font made from the description (MM_TEXT);
// false when the font cannot be made.
bool MeasureGuiText(const LOGFONTA& font, const char* text, SIZE* out);
