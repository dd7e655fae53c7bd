// Damage and heal numbers, "miss" and "lvup" above a unit: a short hop
// upwards and a fade, emitted whole at the popup's first update.
#pragma once

#include <cstdint>

#include "effects/Emitter.h"
#include "platform/d3dx9/D3DX9Math.h"

namespace efEffect {

class CPopup : public CEmitter {
public:
    static constexpr int kMaxDigits = 10;

    // The value's sign is dropped (its magnitude taken as unsigned, so the
    // lowest int shows too); 0 is the single digit 0.
    CPopup(const D3DXVECTOR3& position, int32_t value, int style);

    // Emits the word or the digits and ends.
    bool Update(double step) override;

    D3DXVECTOR3 m_position;
    uint32_t m_value; // worked down to 0 while the digits are split off
    int m_style;      // 0 "miss", 1 "lvup", 2-7 numbers
    int m_digits[kMaxDigits]; // least significant first; unused -1
    int m_digitCount = 0;
    int m_nextDigit = 0;
    int m_row; // of the digit sheet

private:
    void EmitWord(float k);
    void EmitDigits(float k);
};

} // namespace efEffect

efEffect::CPopup* SpawnMissPopup(const D3DXVECTOR3& position);
efEffect::CPopup* SpawnLevelUpPopup(const D3DXVECTOR3& position);
// Styles 2-7.
efEffect::CPopup* SpawnNumberPopup(const D3DXVECTOR3& position, int32_t value, int style);
