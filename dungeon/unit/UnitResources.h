// What every unit shares while at least one exists: the ground shadow, the
// bad-status icons and the label font. Taken by the first unit, released
// with the last.
#pragma once

class D3DFont;
class D3DTexture;

struct UnitResources {
    D3DTexture* shadow = nullptr;
    D3DTexture* badStatus = nullptr;
    D3DFont* font = nullptr;
    int fontHeight = 0;
};

// Loads what is missing (a failed load stays null and is tried again by the
// next first unit).
void AcquireUnitResources();
void ReleaseUnitResources();
const UnitResources& GetUnitResources();
