// The values of a field environment that each timed-change channel drives,
// read and written as up to four floats (colours as r, g, b, a in 0..1).
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"

struct SFieldEnv;

// How many of the four floats the channel uses (0 for the wait).
int FieldChannelComponents(int32_t channel);
void ReadFieldChannel(const SFieldEnv& env, int32_t channel, float out[4]);
// Packed colours are rounded to the nearest byte; the move speed sets all
// three axes, the rotate speed both of its angles.
void WriteFieldChannel(SFieldEnv* env, int32_t channel, const float in[4]);

// x * 255 + 0.5 per component, clamped to 0..255.
D3DCOLOR PackFieldColor(const float rgba[4]);
// The colour as packing and unpacking it gives it back.
void RoundFieldColor(float rgba[4]);
