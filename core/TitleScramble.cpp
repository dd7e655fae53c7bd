/*
 * XORs the payload in place with a key that starts from the seed and advances before each word, so
 * a second call with the same method and seed restores the bytes.
 */
#include "core/TitleScramble.h"

#include "engine/files/LittleEndian.h"

namespace {
constexpr uint32_t kKeyStep = 0x3A1C5E9;
constexpr size_t kWordsPerTurn = 256;
} // namespace

bool ScrambleTitleFlags(uint32_t method, uint32_t seed, uint8_t* data, size_t size)
{
    if (method > kTitleScrambleComplement)
        return false;
    if (method == kTitleScramblePlain)
        return true;
    uint32_t key = seed;
    for (size_t word = 0; word < size / 4; ++word) {
        // Word 0 also starts a turn, so the seed is altered before its first use.
        if (word % kWordsPerTurn == 0)
            key = method == kTitleScrambleComplement ? ~key : (key == 0 ? 1u : 0u);
        key += kKeyStep;
        uint8_t* at = data + word * 4;
        StoreLE32(at, LoadLE32(at) ^ key);
    }
    return true;
}
