/*
 * Turns the animation sets of a parsed X file into a D3DX animation controller that plays the
 * first of them. A pass over the top-level objects collects the tick rate and the sets, so the
 * rate applies even when it stands after them. BuildSet then gathers the keys of each animation
 * through ReadKeys and registers them under the name of the frame that TargetOf finds. A failure
 * at any set releases the controller.
 */
#include "platform/d3dx9/XFileAnimation.h"

#include <vector>

#include "platform/d3dx9/XFileReader.h"

namespace {

using xfile::Object;
using xfile::Reader;
using xfile::TypeName;

constexpr double kDefaultTicksPerSecond = 4800;
constexpr UINT kTracks = 2;
constexpr UINT kEvents = 30;

// The value 3 is not a key type; kValuesOf marks it with 0 so that ReadKeys refuses it.
enum KeyType : DWORD { kRotationKeys = 0, kScaleKeys = 1, kPositionKeys = 2, kMatrixKeys = 4 };

// Collects the keys of one Animation object over its several AnimationKey children, one list for
// each kind of value.
struct Keys {
    std::vector<D3DXKEY_VECTOR3> scale;
    std::vector<D3DXKEY_QUATERNION> rotation;
    std::vector<D3DXKEY_VECTOR3> translation;
};

// A key matrix as scale, rotation and translation (no shear).
void Decompose(const D3DXMATRIX& m, D3DXVECTOR3* scale, D3DXQUATERNION* rotation, D3DXVECTOR3* translation)
{
    D3DXMATRIX turn = m;
    float* axes[3] = {&scale->x, &scale->y, &scale->z};
    for (int row = 0; row < 3; ++row) {
        // The length of a row is the scale along that axis, and dividing by it leaves the
        // rotation: a row (0, 2, 0) gives scale 2 and (0, 1, 0). A row of zeros stays zero instead
        // of being divided by zero.
        const D3DXVECTOR3 axis(m.m[row][0], m.m[row][1], m.m[row][2]);
        *axes[row] = D3DXVec3Length(&axis);
        for (int column = 0; column < 3; ++column)
            turn.m[row][column] = *axes[row] > 0 ? m.m[row][column] / *axes[row] : 0;
    }
    // The translation is returned separately, so the matrix passed on for the quaternion must not
    // carry it.
    turn.m[3][0] = turn.m[3][1] = turn.m[3][2] = 0;
    D3DXQuaternionRotationMatrix(rotation, &turn);
    *translation = D3DXVECTOR3(m.m[3][0], m.m[3][1], m.m[3][2]);
}

bool ReadKeys(const Object& key, Keys& keys)
{
    Reader reader(key);
    const DWORD type = reader.Dword();
    const DWORD count = reader.Dword();
    // A key takes at least 8 bytes, its time and its value count, so the count is held against the
    // data before the loop trusts it.
    if (!reader.Fits(count, 8))
        return false;
    static const DWORD kValuesOf[5] = {4, 3, 3, 0, 16};
    // The type is bounded before it indexes the table.
    if (type > kMatrixKeys || kValuesOf[type] == 0)
        return false;
    for (DWORD i = 0; i < count; ++i) {
        const float time = static_cast<float>(reader.Dword());
        // Each key repeats its number of values; one that disagrees with the type would shift the
        // reading of the keys after it.
        if (reader.Dword() != kValuesOf[type])
            return false;
        switch (type) {
        case kRotationKeys: {
            // Stored w first.
            const float w = reader.Float(), x = reader.Float(), y = reader.Float(), z = reader.Float();
            // The constructor takes w last.
            keys.rotation.push_back({time, D3DXQUATERNION(x, y, z, w)});
            break;
        }
        case kScaleKeys: keys.scale.push_back({time, reader.Vector()}); break;
        case kPositionKeys: keys.translation.push_back({time, reader.Vector()}); break;
        default: {
            D3DXKEY_VECTOR3 scale{time, {}}, translation{time, {}};
            D3DXKEY_QUATERNION rotation{time, {}};
            // A matrix key becomes one key in each of the three lists, with the same time.
            Decompose(reader.Matrix(), &scale.Value, &rotation.Value, &translation.Value);
            keys.scale.push_back(scale);
            keys.rotation.push_back(rotation);
            keys.translation.push_back(translation);
            break;
        }
        }
    }
    return reader.Ok();
}

// The frame an Animation object drives: its reference child, else a name.
std::string TargetOf(const Object& animation)
{
    // The first reference child decides; without one the result is empty and BuildSet skips the
    // animation.
    for (const auto& child : animation.children) {
        if (child->target != nullptr)
            return child->target->name;
    }
    return {};
}

// On failure *set may already hold a set, which the caller has to release.
bool BuildSet(const Object& object, double ticksPerSecond, ID3DXKeyframedAnimationSet** set, std::string& error)
{
    UINT animations = 0;
    for (const auto& child : object.children)
        animations += TypeName(*child) == "Animation" ? 1 : 0;
    if (FAILED(D3DXCreateKeyframedAnimationSet(object.name.c_str(), ticksPerSecond, D3DXPLAY_LOOP, animations, 0,
                                               nullptr, set)))
        return false;
    for (const auto& child : object.children) {
        const Object& animation = child->Resolved();
        if (animation.type->name != "Animation")
            continue;
        Keys keys;
        for (const auto& key : animation.children) {
            // Reference children name the driven frame and hold no keys. Keys from several
            // AnimationKey children are appended to the same lists.
            if (key->target == nullptr && key->type->name == "AnimationKey" && !ReadKeys(*key, keys)) {
                error = "animation set " + object.name + ": damaged keys";
                return false;
            }
        }
        const std::string target = TargetOf(animation);
        if (target.empty())
            continue;
        // A kind without keys is passed with a count of 0.
        if (FAILED((*set)->RegisterAnimationSRTKeys(
                target.c_str(), static_cast<UINT>(keys.scale.size()), static_cast<UINT>(keys.rotation.size()),
                static_cast<UINT>(keys.translation.size()), keys.scale.data(), keys.rotation.data(),
                keys.translation.data(), nullptr))) {
            error = "animation set " + object.name + ": keys out of order";
            return false;
        }
    }
    return true;
}

} // namespace

bool BuildAnimationController(const xfile::File& file, UINT frameCount, ID3DXAnimationController** controller,
                              std::string& error)
{
    *controller = nullptr;
    double ticksPerSecond = kDefaultTicksPerSecond;
    std::vector<const Object*> sets;
    for (const auto& object : file.objects) {
        const std::string& type = TypeName(*object);
        if (type == "AnimTicksPerSecond") {
            Reader reader(*object);
            const DWORD ticks = reader.Dword();
            // A rate of zero is ignored and the earlier value stays; of several valid rates the
            // last one counts.
            if (reader.Ok() && ticks > 0)
                ticksPerSecond = ticks;
        } else if (type == "AnimationSet") {
            sets.push_back(&object->Resolved());
        }
    }
    if (sets.empty())
        return true;
    // Room for one output for each frame the loader made and for exactly the sets found.
    if (FAILED(D3DXCreateAnimationController(frameCount, static_cast<UINT>(sets.size()), kTracks, kEvents,
                                             controller)))
        return false;
    for (const Object* object : sets) {
        ID3DXKeyframedAnimationSet* set = nullptr;
        const bool built = BuildSet(*object, ticksPerSecond, &set, error);
        if (built)
            (*controller)->RegisterAnimationSet(set);
        // The local reference is given up whether or not the set was built, including a set left
        // half filled.
        if (set != nullptr)
            set->Release();
        if (!built) {
            (*controller)->Release();
            *controller = nullptr;
            return false;
        }
    }
    // At least one set is registered by now, so index 0 exists; the reference taken here is
    // released below.
    ID3DXKeyframedAnimationSet* first = nullptr;
    (*controller)->GetAnimationSet(0, &first);
    (*controller)->SetTrackAnimationSet(0, first);
    (*controller)->SetTrackEnable(0, TRUE);
    first->Release();
    return true;
}
