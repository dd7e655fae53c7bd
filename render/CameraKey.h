// One key of the camera key track: 13 floats interpolated one by one, and a
// word the arithmetic leaves alone.
#pragma once

#include <cstdint>

struct CameraKey {
    static constexpr int kFloats = 13;

    CameraKey operator*(float factor) const;
    CameraKey operator+(const CameraKey& other) const;
    CameraKey operator-(const CameraKey& other) const;

    float values[kFloats];
    uint32_t extra; // not interpolated; 0 in a result
};
