// The Mp3 decoder over arbitrary bytes.
#include "fuzz/SoundDecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSoundDecoder(DecodeMp3Image, data, size);
    return 0;
}
