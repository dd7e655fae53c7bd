// Small WAV files built in memory for the sound tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A RIFF chunk: id, little-endian size (declared, which may lie), body and
// the pad byte after an odd body.
std::string RiffChunk(const char* id, const std::string& body, uint32_t declaredSize);
std::string RiffChunk(const char* id, const std::string& body);

// The 16 bytes of a PCM "fmt " body.
std::string PcmFormatBody(uint16_t channels, uint32_t rate, uint16_t bits);

// "RIFF" size "WAVE" around the chunks.
std::string RiffWave(const std::string& chunks);

// A canonical 44-byte-header WAV of 16-bit samples.
std::string Wave16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples);
