// The compiled form of sprite animations: a block of 16-bit words, one entry
// per animation (its byte length, its name padded to an even length, the
// command words, 0xFFFF), and the compiler from the animation text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sprite_stream {

constexpr uint16_t kMove = 0xFFFC;      // "SPX": 3 floats; "SPA": 2 int16
constexpr uint16_t kPlay = 0xFFFD;      // frame words up to kListEnd
constexpr uint16_t kSpeed = 0xFFFE;     // milliseconds per frame
constexpr uint16_t kEnd = 0xFFFF;       // end of the animation
constexpr uint16_t kEvent = 0xFF03;     // event number 0-25
constexpr uint16_t kSound = 0xFF04;     // sound slot
constexpr uint16_t kListEnd = 0xFF01;   // end of a play list
constexpr uint16_t kLastFrame = 0xFEFF; // frame words are 0..kLastFrame

// The longest animation entry: its length word counts bytes in 16 bits.
constexpr size_t kMaxEntryBytes = 0xFFFF;

// Loads a "(name)" sound of a play list; the slot, or -1 to leave it out.
using SoundLoader = std::function<int(const char* name)>;

// Appends one animation entry to the block. False (the block as it was, the
// reason in *error) when the entry would not fit its length word or a frame
// number is out of range.
bool CompileAnimation(std::vector<uint16_t>& block, std::string_view name, std::string_view text, bool is3D,
                      const SoundLoader& loadSound, const char** error);

// The entry of the block whose name matches without letter case: the index of
// its first command word, or -1.
int FindAnimation(const std::vector<uint16_t>& block, std::string_view name);

// Walks the entries: (name, index of the first command word, index past the
// closing kEnd). The block must come from CompileAnimation.
void ForEachAnimation(const std::vector<uint16_t>& block,
                      const std::function<void(std::string_view name, size_t first, size_t end)>& visit);

// The words first..end of an entry as text: "speed 150 play 0 1 event 0
// sound 2 end-list move 10 -5 end".
std::string DescribeStream(const std::vector<uint16_t>& block, size_t first, size_t end, bool is3D);

// A float operand of a move (two words, little-endian halves).
float ReadFloat(const uint16_t* words);

} // namespace sprite_stream
