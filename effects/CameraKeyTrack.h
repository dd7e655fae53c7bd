// A keyframe track that places the view camera from interpolated keys. The
// registry advances and applies it every frame and clears it with the
// effects; nothing adds keys yet, so it stays empty and inert.
#pragma once

#include <vector>

#include "render/CameraKey.h"
#include "render/Easing.h"

// Float positions inside a CameraKey.
enum CameraKeyField {
    kKeyTargetX = 0,
    kKeyUpX = 6,
    kKeyYaw = 9,
    kKeyPitch = 10,
    kKeyDistance = 12,
};

struct CameraKeyTrack {
    // Moves the progress on and evaluates it; stops on the last key at the end.
    void Advance(double dt);
    // The key at progress p (0..1) between the keys' times; leaves current
    // as it is without keys.
    void Evaluate(double p);
    // Looks from the current key when enabled and keyed.
    void Apply();
    void Clear();

    std::vector<CameraKey> keys;
    std::vector<double> times; // progress 0..1 at which each key is reached
    CameraKey current{};
    double duration = 0.0; // 0: not running
    double elapsed = 0.0;
    EaseFunc ease = nullptr; // null: linear progress
    bool enabled = false;
};

CameraKeyTrack& GetCameraKeyTrack();
