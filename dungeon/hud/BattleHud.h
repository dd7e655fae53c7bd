// The status panel at the top of the dungeon screen: HP as a gauge and
// numbers, spirit as pips, fullness as a percentage that pulses while the
// warning is on. The numbers on screen run towards the real ones.
#pragma once

#include <cstdint>

class D3DTexture;
class OverlaySink;

class BattleHud {
public:
    BattleHud() = default;
    ~BattleHud();
    BattleHud(const BattleHud&) = delete;
    BattleHud& operator=(const BattleHud&) = delete;

    // Drops any picture and loads "battle\B_gui_mg01"; false when that fails.
    bool LoadPicture();
    // Moves the shown values towards the targets: HP 400, fullness 100 and
    // spirit 10 a second.
    void Update(double dt);
    // Nothing without a picture.
    void Draw();
    void Draw(OverlaySink& sink);

    // The status halves of the player: maxima and current values, indexed
    // as BtParamBlock's two halves.
    D3DTexture* picture = nullptr;
    double maxValues[7] = {};
    double shown[7] = {};
    double targets[7] = {};
    uint8_t warning = 0;
    double time = 0.0;
};
