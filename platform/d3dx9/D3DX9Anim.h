// D3DX key-frame animation: animation sets of scale, rotation and
// translation keys with callback keys, and the controller that plays them
// on weighted tracks and writes frame matrices.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"
#include "platform/win32/Unknown.h"

enum D3DXPLAYBACK_TYPE { D3DXPLAY_LOOP = 0, D3DXPLAY_ONCE = 1, D3DXPLAY_PINGPONG = 2 };
enum D3DXTRANSITION_TYPE { D3DXTRANSITION_LINEAR = 0, D3DXTRANSITION_EASEINEASEOUT = 1 };
enum D3DXPRIORITY_TYPE { D3DXPRIORITY_LOW = 0, D3DXPRIORITY_HIGH = 1 };

using D3DXEVENTHANDLE = DWORD;

struct D3DXKEY_VECTOR3 {
    float Time;  // in ticks
    D3DXVECTOR3 Value;
};

struct D3DXKEY_QUATERNION {
    float Time;
    D3DXQUATERNION Value;
};

struct D3DXKEY_CALLBACK {
    float Time;
    void* pCallbackData;
};

struct D3DXTRACK_DESC {
    D3DXPRIORITY_TYPE Priority;
    float Weight;
    float Speed;
    double Position;
    BOOL Enable;
};

class ID3DXAnimationCallbackHandler {
public:
    virtual HRESULT HandleCallback(UINT track, void* callbackData) = 0;

protected:
    ~ID3DXAnimationCallbackHandler() = default;
};

class ID3DXKeyframedAnimationSet : public IUnknown {
public:
    virtual const char* GetName() = 0;
    // Seconds: the last key's time over the ticks per second.
    virtual double GetPeriod() = 0;
    // A track position in seconds mapped into the period by the playback type.
    virtual double GetPeriodicPosition(double position) = 0;
    virtual UINT GetNumAnimations() = 0;
    virtual HRESULT GetAnimationNameByIndex(UINT index, const char** name) = 0;
    virtual HRESULT GetAnimationIndexByName(const char* name, UINT* index) = 0;
    // The interpolated keys of one animation at a periodic position in seconds.
    virtual HRESULT GetSRT(double periodicPosition, UINT animation, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                           D3DXVECTOR3* translation) = 0;
    virtual D3DXPLAYBACK_TYPE GetPlaybackType() = 0;
    virtual double GetSourceTicksPerSecond() = 0;
    virtual UINT GetNumScaleKeys(UINT animation) = 0;
    virtual HRESULT GetScaleKeys(UINT animation, D3DXKEY_VECTOR3* keys) = 0;
    virtual UINT GetNumRotationKeys(UINT animation) = 0;
    virtual HRESULT GetRotationKeys(UINT animation, D3DXKEY_QUATERNION* keys) = 0;
    virtual UINT GetNumTranslationKeys(UINT animation) = 0;
    virtual HRESULT GetTranslationKeys(UINT animation, D3DXKEY_VECTOR3* keys) = 0;
    virtual UINT GetNumCallbackKeys() = 0;
    virtual HRESULT GetCallbackKeys(D3DXKEY_CALLBACK* keys) = 0;
    // Keys of each kind in ascending time; index receives the animation's number.
    virtual HRESULT RegisterAnimationSRTKeys(const char* name, UINT scaleKeys, UINT rotationKeys,
                                             UINT translationKeys, const D3DXKEY_VECTOR3* scale,
                                             const D3DXKEY_QUATERNION* rotation,
                                             const D3DXKEY_VECTOR3* translation, DWORD* index) = 0;
};

HRESULT D3DXCreateKeyframedAnimationSet(const char* name, double ticksPerSecond, D3DXPLAYBACK_TYPE playback,
                                        UINT maxAnimations, UINT callbackKeys, const D3DXKEY_CALLBACK* keys,
                                        ID3DXKeyframedAnimationSet** set);

class ID3DXAnimationController : public IUnknown {
public:
    virtual UINT GetMaxNumAnimationOutputs() = 0;
    virtual UINT GetMaxNumAnimationSets() = 0;
    virtual UINT GetMaxNumTracks() = 0;
    virtual UINT GetMaxNumEvents() = 0;
    // The matrix written from the animation of that name (S x R x T).
    virtual HRESULT RegisterAnimationOutput(const char* name, D3DXMATRIX* matrix) = 0;
    virtual HRESULT RegisterAnimationSet(ID3DXKeyframedAnimationSet* set) = 0;
    virtual HRESULT UnregisterAnimationSet(ID3DXKeyframedAnimationSet* set) = 0;
    virtual UINT GetNumAnimationSets() = 0;
    // Add a reference to the set returned.
    virtual HRESULT GetAnimationSet(UINT index, ID3DXKeyframedAnimationSet** set) = 0;
    virtual HRESULT GetAnimationSetByName(const char* name, ID3DXKeyframedAnimationSet** set) = 0;
    // Moves the global time and every enabled track, runs due track events,
    // writes the outputs, and calls the handler for each callback key passed.
    virtual HRESULT AdvanceTime(double seconds, ID3DXAnimationCallbackHandler* handler) = 0;
    // Global time to 0; pending track events are moved back with it.
    virtual HRESULT ResetTime() = 0;
    virtual double GetTime() = 0;
    virtual HRESULT SetTrackAnimationSet(UINT track, ID3DXKeyframedAnimationSet* set) = 0;
    virtual HRESULT GetTrackAnimationSet(UINT track, ID3DXKeyframedAnimationSet** set) = 0;
    virtual HRESULT SetTrackEnable(UINT track, BOOL enable) = 0;
    virtual HRESULT SetTrackSpeed(UINT track, float speed) = 0;
    virtual HRESULT SetTrackWeight(UINT track, float weight) = 0;
    virtual HRESULT SetTrackPosition(UINT track, double position) = 0;
    virtual HRESULT GetTrackDesc(UINT track, D3DXTRACK_DESC* desc) = 0;
    // Track events on the global time line; 0 when the event table is full.
    virtual D3DXEVENTHANDLE KeyTrackEnable(UINT track, BOOL enable, double startTime) = 0;
    virtual D3DXEVENTHANDLE KeyTrackSpeed(UINT track, float speed, double startTime, double duration,
                                          D3DXTRANSITION_TYPE transition) = 0;
    virtual D3DXEVENTHANDLE KeyTrackWeight(UINT track, float weight, double startTime, double duration,
                                           D3DXTRANSITION_TYPE transition) = 0;
    virtual HRESULT UnkeyAllTrackEvents(UINT track) = 0;
    // Same sets, tracks and time; outputs are registered again by the caller.
    virtual HRESULT CloneAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents,
                                             ID3DXAnimationController** clone) = 0;
};

HRESULT D3DXCreateAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents,
                                      ID3DXAnimationController** controller);
