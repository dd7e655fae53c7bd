// The story scene's picture layers: backgrounds, colour fields, captures,
// text layers and sprites, each with its queue of effect steps, kept in one
// list that is drawn in priority order.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "engine/gfx/D3DPlane.h"
#include "script/story/StepClock.h"

class ISprite;

// LayerStep::kind.
enum LayerStepKind : int32_t {
    kStepPivot = 1,
    kStepMoveTo = 2,
    kStepMoveBy = 3,
    kStepAlpha = 4,
    kStepScale = 5,
    kStepRotation = 6,
    kStepNothing = 7,
    kStepShake = 8,
    kStepBlend = 9,
    kStepRemove = 10,
    kStepAnimation = 11,
    kStepRestart = 12,
    kStepPriority = 13,
    kStepScroll = 14,
    kStepSound = 15,
    kStepColor = 16,
};

// One queued effect step of a layer.
struct LayerStep {
    static constexpr int32_t kActive = 1;
    static constexpr int32_t kBlocking = 2; // later steps wait until this one ends

    int32_t flags = kActive;
    int32_t kind = 0;
    float x = 0.0f, y = 0.0f; // targets of the positional kinds
    int32_t number = 0;       // alpha, blend, priority, loop, sound volume or ARGB colour
    StepClock clock;
    std::string name; // sound or animation
    // The layer's values when the step began.
    float startX = 0.0f, startY = 0.0f;
    int32_t startNumber = 0;
};

using LayerSteps = std::vector<LayerStep>;

// A picture, colour, capture or text layer: a plane with its steps, shake
// and scroll.
class CLayer final : public D3DPlane {
public:
    int32_t m_captured = 0; // made by CaptureLayer
    LayerSteps m_steps;
    float m_factorX = 1.0f, m_factorY = 1.0f; // texture repeats given to _layer
    float m_shakeX = 0.0f, m_shakeY = 0.0f;   // amplitude in window pixels
    float m_baseX = 0.0f, m_baseY = 0.0f;     // resting position under the shake
    double m_shakeTimer = 0.0;
    float m_scrollX = 0.0f, m_scrollY = 0.0f; // texture coordinates per second
    int32_t m_moved = 0;                      // move steps were handed to it
    int32_t m_standCode = 0;                  // a standing picture's position code
    bool m_texelsMoved = false;               // the scroll changed the texture coordinates

private:
    ~CLayer() override = default;
};

// A sprite instance placed as a layer.
struct LayerSprite {
    ISprite* sprite = nullptr;
    std::string name;
    LayerSteps steps;
    float shakeX = 0.0f, shakeY = 0.0f;
    float baseX = 0.0f, baseY = 0.0f;
    double shakeTimer = 0.0;
    int32_t moved = 0;
    std::string nextAnimation; // starts, looping, when the one playing ends
};

// LayerEntry::kind.
enum LayerKind : int32_t { kLayerPicture = 0, kLayerStand = 1, kLayerSprite = 2 };

// One element of the layer list; it holds one reference of its plane and
// owns its sprite.
struct LayerEntry {
    LayerEntry(int32_t kind, int32_t priority, std::string name, CLayer* plane, LayerSprite* sprite);
    ~LayerEntry();
    LayerEntry(const LayerEntry&) = delete;
    LayerEntry& operator=(const LayerEntry&) = delete;

    int32_t kind;
    int32_t priority;
    std::string name;
    CLayer* plane;
    LayerSprite* sprite;
};

using LayerList = std::list<LayerEntry>;

extern LayerList g_LayerList;
// The most recently created layer (_layer, _sprite, _SetMindVoice, _stand).
extern std::string g_LastLayerName;
// Steps queued by _effect and not yet handed to a layer.
extern LayerSteps g_PendingSteps;
// Numbers unnamed sprite layers.
extern int32_t g_SpriteNameCounter;

// Frees a layer sprite and its instance.
void DeleteLayerSprite(LayerSprite* sprite);

// Ascending priority; of two planes of one priority the one further right
// first; otherwise the earlier entry first. Stable.
void SortLayerList();

// The first entry whose name begins with the text (letter case aside), or null.
LayerEntry* FindLayerEntry(const char* name);
// The first entry of exactly that name (letter case aside), or null.
LayerEntry* FindNamedLayerEntry(const char* name);
// The picture layer or sprite of the first entry of exactly that name
// (letter case aside), or null.
CLayer* FindLayer(const char* name);
LayerSprite* FindLayerSprite(const char* name);
