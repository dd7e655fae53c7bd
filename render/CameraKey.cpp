/*
 * Arithmetic on camera keys, float by float; each result starts from zeroes, so extra comes out as
 * 0 whatever the operands carry.
 */
#include "render/CameraKey.h"

CameraKey CameraKey::operator*(float factor) const
{
    CameraKey result{};
    for (int i = 0; i < kFloats; ++i)
        result.values[i] = values[i] * factor;
    return result;
}

CameraKey CameraKey::operator+(const CameraKey& other) const
{
    CameraKey result{};
    for (int i = 0; i < kFloats; ++i)
        result.values[i] = values[i] + other.values[i];
    return result;
}

CameraKey CameraKey::operator-(const CameraKey& other) const
{
    CameraKey result{};
    for (int i = 0; i < kFloats; ++i)
        result.values[i] = values[i] - other.values[i];
    return result;
}
