// The Wave decoder over arbitrary bytes.
#include "fuzz/SoundDecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSoundDecoder(DecodeWaveImage, data, size);
    return 0;
}
