// A loaded X-file model: frame hierarchy and meshes, an animation controller
// played on two cross-faded tracks, animation events (sound effects, or a
// call to the owner), a world matrix from position, scale and rotation,
// software skinning and a per-model alpha. Objects are counted and listed,
// so that users find a loaded model by name to share or duplicate it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/gfx/XFileHierarchy.h"
#include "platform/d3dx9/D3DX9Anim.h"

class D3DObject;
class DSSound;

class D3DObjectHandler final : public ID3DXAnimationCallbackHandler {
public:
    explicit D3DObjectHandler(D3DObject* owner) : m_owner(owner) {}
    HRESULT HandleCallback(UINT track, void* callbackData) override;

private:
    D3DObject* m_owner;
};

// What a callback key of an event carries, and the owner's callback receives.
struct EventPair {
    DWORD kind;   // D3DObject::kSoundEvent, or the owner's own
    void* value;  // a DSSound for sound events (null when it failed), else the file's number
};

struct AnimationEvent {
    DWORD time;  // ticks of the set
    EventPair pair;
};

// The events of one animation set.
struct EventBlock {
    DWORD playback = 0;  // D3DXPLAYBACK_TYPE
    std::vector<AnimationEvent> events;
};

// What a user of the model keeps with it for every sharer (the field
// scene's bounds and material entries): destroyed with the object's last
// reference. A duplicate starts without one.
struct D3DObjectAttachment {
    virtual ~D3DObjectAttachment() = default;
};

using D3DObjectEventCallback = void (*)(D3DObject* object, const char* setName, const void* eventData,
                                        void* userData);

class D3DObject {
public:
    // flags
    static constexpr DWORD kTransformChanged = 1;
    static constexpr DWORD kAnimationChanged = 2;
    static constexpr DWORD kFramesDirty = 4;
    static constexpr DWORD kEventsAssigned = 0x1000000;
    static constexpr DWORD kSoundEvent = 0;
    static constexpr double kStep = 1.0 / 30.0;

    D3DObject();
    D3DObject(const D3DObject&) = delete;
    D3DObject& operator=(const D3DObject&) = delete;

    int Release();
    HRESULT Load(const char* path, DWORD meshOptions);
    HRESULT LoadObject(const char* path, DWORD meshOptions);
    HRESULT SetName(const char* text);

    void Update(double dt);
    void AdvanceTime(double dt);
    void UpdateFrames();
    void UpdateWorldMatrix();

    HRESULT SetAnimation(int index, double fade);
    HRESULT SetAnimationByName(const char* name, double fade);
    int FindAnimationSet(const char* name) const;
    HRESULT ResetAnimation();
    double GetAnimationTime() const;
    HRESULT AssignEvent();
    void AddEvents(const char* setName, const void* block, size_t size);
    HRESULT HandleCallback(UINT track, void* data);

    HRESULT Render(int filter);
    HRESULT SetAlpha(int alpha);
    D3DObject* Duplicate(int shareUser);

    int refCount = 1;
    DWORD flags = kAnimationChanged | kFramesDirty;
    char* name = nullptr;
    char* path = nullptr;
    ID3DXAnimationController* controller = nullptr;
    double time = 0;
    int currentTrack = 0;
    UINT setCount = 0;
    char** setNames = nullptr;
    int trackActive[2] = {0, 0};
    float position[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    float rotation[3] = {0, 0, 0};
    std::map<std::string, EventBlock>* eventMap = nullptr;
    D3DObjectHandler* handler = nullptr;
    D3DObjectEventCallback eventCallback = nullptr;
    void* userData = nullptr;
    int animationIndex = -1;
    double period = 0;
    XFrame* root = nullptr;
    D3DXMATRIX baseMatrix;
    D3DXMATRIX world;
    void* userBlock = nullptr;
    int userValue = 0;
    std::unique_ptr<D3DObjectAttachment> attachment;

private:
    ~D3DObject();
    HRESULT SetupBones(D3DXFRAME* frame);
    HRESULT LogSetAnimationFailure(HRESULT result, const std::string& which);
    bool HoldsLastPose() const;
    void ReleaseSetNames();
    void ReadSetNames();
};

// Loads the model (path built by the caller); null on failure.
HRESULT D3D_LoadObject(const char* path, D3DObject** out, DWORD meshOptions);
// The first listed object of that name, without letter case; no reference added.
D3DObject* D3D_FindObject(const char* name);
// Every live object, in construction order (read under g_XFileLock).
const std::vector<D3DObject*>& D3DObjects();
// Before drawing a container: the world transform (the frame's, identity
// for skinned meshes, whose vertices are skinned into place) and skinning.
HRESULT D3D_PrepareContainer(const XFrame* frame, XMeshContainer* container);
// Bit 0x10 the meshes, 0x20 the objects, 0x40 with their frame trees.
void D3D_ReportObjects(DWORD what);
