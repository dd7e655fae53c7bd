// Sprite instances: one placed, animated use of a sprite file. Every
// instance is in the sprite list and belongs to a group, which the frame
// tick and the scenes advance and draw at a time. "SPA" sprites stand at a
// screen position in pixels, "SPX" sprites at a 3D point drawn projected.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/win32/Types.h"

class ISprite;
class ISpriteData;

// Returns 0 to stop the advance (an event callback's 0 deletes the sprite).
using SpriteEventCallback = int(CALLBACK*)(ISprite* sprite, int eventNumber, void* userData);
using SpriteTimeCallback = int(CALLBACK*)(ISprite* sprite, double seconds, void* userData);

class ISprite {
public:
    // m_flags.
    static constexpr uint32_t kVisible = 1;
    static constexpr uint32_t kMirrorX = 2;
    static constexpr uint32_t kMirrorY = 4;
    static constexpr uint32_t kPlaying = 8;
    static constexpr uint32_t kLooping = 0x10;
    // m_blendMode: take each texture's own blend kind.
    static constexpr int kTextureBlend = 5;

    // Attaches the shared data of the file and sets the drawing defaults;
    // 0 when the file cannot be loaded.
    int Load(const char* fileName);
    // The whole instance into the target, with one more reference to the data.
    void CopyFrom(ISprite* target) const;
    // 1, or 0 (nothing changed) when the data has no such animation. The
    // first commands take effect at once and the first frame shows.
    int SetAnimation(const char* name, uint32_t flags, double startTime);
    // 1, or 0 when a callback stopped it; after an event callback's 0 (or a
    // callback that deleted this sprite) the sprite no longer exists.
    int Advance(double seconds);
    // In screen pixels ("SPA"), or projected ("SPX").
    void Draw();
    // The parts of the current frame whose blend kind is `kind` (-1: all),
    // at the projection of the 3D position.
    void DrawProjected(int kind);
    // The rectangle of the last draw; (0, 0, -1, -1) without data.
    void GetBounds(RECT* bounds) const;
    // Seconds of one pass of the animation, measured in steps of `step`.
    double GetAnimationLength(const char* name, double step);

    void SetEventCallback(SpriteEventCallback callback, void* userData);
    void SetEndCallback(SpriteTimeCallback callback, void* userData);
    void SetAdvanceCallback(SpriteTimeCallback callback, void* userData);

    ISpriteData* m_data = nullptr;
    uint32_t m_flags = 0;
    float m_position[3] = {};  // "SPX"
    int32_t m_screenX = 0;     // "SPA"
    int32_t m_screenY = 0;
    float m_moveStep[3] = {};  // per frame
    double m_time = 0.0;       // since the animation (re)started
    double m_listDuration = 0.0;
    double m_listTime = 0.0;
    int32_t m_currentFrame = -1;
    int32_t m_frameDuration = 20; // milliseconds
    double m_frameTime = 0.0;     // since the current frame showed
    int32_t m_moveSteps = 0;
    int32_t m_moveStepsDone = 0;
    bool m_movePending = false; // a move waits for the next play list
    bool m_listActive = false;
    char m_animationName[32] = {};
    int32_t m_animationStart = -1; // word indices in the compiled block
    int32_t m_command = -1;
    int32_t m_framePointer = -1;
    RECT m_bounds{};
    bool m_drawn = false;
    int m_blendMode = kTextureBlend;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_depthOffset = 1.0f;
    D3DCOLOR m_color = 0xFFFFFFFF;
    float m_speed = 1.0f;
    DWORD m_filter = 1; // 0: leave the device's
    int m_group = 0;
    float m_unitSize = 64.0f; // world size drawn at the projection scale

private:
    friend ISprite* CreateSpriteInstance(const char* fileName);
    friend ISprite* CloneSprite(const ISprite* source);
    friend void DeleteSprite(ISprite* sprite);
    friend class SpriteAdvance;

    ISprite() = default;
    ~ISprite();
    ISprite(const ISprite&) = default;
    ISprite& operator=(const ISprite&) = default;

    int Run(double seconds, bool priming);
    // The animation steps of one advance; false when a callback stopped it.
    bool Step(double seconds, bool priming);
    // The rest of the current play list at once.
    bool FinishList();
    // Reads commands up to the next play list or the end of the stream.
    bool ReadCommands(bool& wrapped);
    void StartList();
    bool StepFrames(bool forced);
    void ApplyMoveStep();
    void ApplyMissingMoves();
    bool FireEvent(int eventNumber);
    bool FireTime(SpriteTimeCallback callback, double seconds, void* userData);
    void PlaySound(int slot) const;
    static int CALLBACK StoreLength(ISprite* sprite, double leftOver, void* length);

    SpriteEventCallback m_eventCallback = nullptr;
    void* m_eventUser = nullptr;
    SpriteTimeCallback m_endCallback = nullptr;
    void* m_endUser = nullptr;
    SpriteTimeCallback m_advanceCallback = nullptr;
    void* m_advanceUser = nullptr;
    double m_measuringStep = 0.0;
    // While an advance runs, a deletion is left to it.
    int m_advancing = 0;
    bool m_deleted = false;
};

// A new listed instance with the file loaded; null when it cannot be loaded.
ISprite* CreateSpriteInstance(const char* fileName);
// A new listed instance copied from the source.
ISprite* CloneSprite(const ISprite* source);
// Releases the data, unlinks and frees the instance. During that sprite's
// own advance the instance is freed when the advance returns.
void DeleteSprite(ISprite* sprite);

// Deletes every sprite (before the device goes).
void DeleteAllSprites();

// Advances every sprite of the group; callbacks may delete any sprite. A
// step of 0 only clears the drawn marks of every sprite.
void AdvanceSpriteGroup(double seconds, int group);
// Draws the visible sprites of the group not drawn yet since their advance.
void DrawSpriteGroup(int group);
// Takes the device wrapper's camera for projected draws and empties every
// sprite's bounds.
void UpdateSpriteProjection();

using SpriteList = std::vector<ISprite*>;
SpriteList::const_iterator GetSpriteListBegin();
SpriteList::const_iterator GetSpriteListEnd();

// The sound volume setting (0 .. 10000) that animation sounds play at, as
// volume - 10000; null: silent.
void SetSpriteSoundVolumeSetting(int32_t* setting);
