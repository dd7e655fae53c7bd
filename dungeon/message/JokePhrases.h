// The phrase lists of the formatter's joke mode.
#pragma once

#include <cstddef>
#include <span>

using PhraseList = std::span<const char* const>;

namespace joke {

// "$" codes.
extern const PhraseList kNamePhrases11; // "$0"
extern const char* const kNameWord;     // "$0" alone or after a phrase
extern const char* const kAsidePhrase;  // "$1"

// The "@" table: its sub-lists one after another; "@b" indexes it whole.
extern const PhraseList kAtTable;
extern const PhraseList kAtEnding;   // "@c", 19
extern const PhraseList kAtShort;    // "@d", "@p", "@q", 4
extern const PhraseList kAtMiddle;   // "@e", "@h", 8
extern const PhraseList kAtSigh;     // "@f", 18
extern const PhraseList kAtSighRare; // "@f" one time in 20, 6
extern const PhraseList kAtAfter;    // "@g", 19
extern const PhraseList kAtItem;     // "@i", 9
extern const PhraseList kAtLeft;     // "@l", 7
extern const PhraseList kAtRight;    // "@m", 7
extern const PhraseList kAtNod;      // "@n", 6
extern const PhraseList kAtWhole;    // "@o", 2: replaces the line
extern const PhraseList kAtOther;    // any other letter, 7
extern const PhraseList kAtClosing;  // after the pass, 4

// The "/" pass.
extern const PhraseList kCallPhrases; // 33
extern const PhraseList kExclaimA;    // 7
extern const PhraseList kExclaimB;    // 31
extern const PhraseList kExclaimC;    // 7
extern const PhraseList kExclaimD;    // 5

} // namespace joke
