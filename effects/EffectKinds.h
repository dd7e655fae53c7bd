// The effect kinds a delayed effect fires: one table row per kind or run of
// kinds, each naming the spawns it makes and where it places them. Kinds
// without a row make the default red hit spark.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/d3dx9/D3DX9Math.h"

class CDelayEffect;

// The arguments of one spawn, in the spawn function's own terms.
struct SpawnArgs {
    D3DXVECTOR3 at{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 toward{0.0f, 0.0f, 0.0f}; // a direction or a second point
    float scale = 1.0f;                    // a scale, size or lifetime, by spawn
    int32_t value = 0;                     // a number or a style
    double param = 0.0;                    // a travel time
};

struct EffectKindRow {
    int32_t first;
    int32_t last; // the run first..last shares the action
    void (*fire)(const CDelayEffect& effect);
};

// Every row, in ascending kind order.
extern const EffectKindRow g_EffectKindRows[];
extern const int g_EffectKindRowCount;

// The row of the kind, or null for the default.
const EffectKindRow* FindEffectKindRow(int32_t kind);
// Performs the kind's action (the default row's without a row of its own).
void FireEffectKind(const CDelayEffect& effect);

// A spawn the kinds make: through the spy when one is set, else the spawn
// function.
void CallSpawn(const char* name, void (*spawn)(const SpawnArgs&), const SpawnArgs& args);
// A spy receives every spawn of the kinds instead of it running; an empty
// one lets the spawns run again.
void SetKindSpawnSpy(std::function<void(const char* name, const SpawnArgs& args)> spy);

// Kind 331: "ef153", then a ball lightning of size 5 x scale.
void SpawnThunderBallWithSound(const float* position, float scale);
