// A full-screen colour wash over the effect pass, its strength following
// an envelope over its duration.
#pragma once

#include <cstdint>

#include "effects/Emitter.h"
#include "render/TrackFunctions.h"

// Blend modes of a fade; any other value blends by alpha.
constexpr int kFadeAdditive = 2;
constexpr int kFadeDarkening = 3;

namespace efEffect {

class CScreenFade : public CEffect {
public:
    // Layer 5, masks 1 and 1, registered at once; the alpha track is skipped
    // until set.
    CScreenFade(double duration, D3DCOLOR color, int mode);

    bool Update(double step) override;
    // Fills the render target with FillColor.
    bool Draw() override;
    // The colour at the track's alpha for the time reached; darkening also
    // scales its RGB by that alpha.
    D3DCOLOR FillColor() const;

    double m_duration;
    D3DCOLOR m_color;
    uint8_t m_alpha; // the colour's own alpha
    int m_mode;
    BillboardTrack<1> m_alphaTrack; // the envelope in and out ride in its blocks
};

} // namespace efEffect

// The fade with an envelope rising until `in` and falling from `out`
// (fractions of the duration).
efEffect::CScreenFade* SpawnScreenFade(double duration, double in, double out, D3DCOLOR color, int mode);
