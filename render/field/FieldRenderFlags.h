// The field renderer's flag words, its texture slots and the draw hook the
// dungeon installs.
#pragma once

#include <cfloat>
#include <cstdint>

class CFieldMap;

// Bits of FieldRenderFlags: what the loaded materials ask for and the device
// and options allow.
enum FieldFeature : uint32_t {
    kFieldPocket = 0x00000002,
    kFieldClip = 0x00000004,
    kFieldTrans = 0x00000008,
    kFieldReflect = 0x00000020,
    kFieldNormalMap = 0x00000100,
    kFieldBackground = 0x01000000,
    kFieldSky = 0x02000000,
    kFieldUnder = 0x04000000,
    kFieldGlare = 0x08000000,
    kFieldShadow = 0x30000000,  // both bits go together
};

// FieldPassFlags: the pass being drawn, plus a shadow bit during the shadow passes.
enum FieldPass : uint32_t {
    kPassMain = 0,
    kPassReflect = 0x00000020,
    kPassUnder = 0x04000000,
    kPassCaster = 0x10000000,
    kPassReceiver = 0x20000000,
};
constexpr uint32_t kPassMirrored = kPassReflect | kPassUnder;

// The shared textures, in slot order.
enum FieldTexture : int {
    kFieldBackgroundImage = 0,
    kFieldReflectTarget = 1,  // "REFLECT"
    kFieldUnderTarget = 2,    // "UNDER"
    kFieldSkyImage = 3,
    kFieldSceneTarget = 4,    // "SCENE"
    kFieldGlareTarget = 5,    // "GLARE"
    kFieldTextureCount = 6,
};

// The focus point's value on each axis while none is set.
constexpr float kNoFocus = FLT_MAX;

// Pass codes given to the draw hook.
enum FieldHookCode : int {
    kHookOpaque = 0,
    kHookAlpha = 1,
    kHookAdd = 2,
    kHookSub = 3,
    kHookSceneEnd = 4,
    kHookPassStart = 32,
};

// Called at fixed points of the model passes; 0 stops the current pass call.
using FieldDrawHook = int (*)(int passCode, uint32_t passFlags, CFieldMap* map);
extern FieldDrawHook g_FieldDrawHook;
// The object the hook serves.
extern void* g_FieldDrawOwner;
