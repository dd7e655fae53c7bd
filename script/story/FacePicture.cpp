/*
 * Loads the speaker's picture, keeps it in g_FacePlane and moves it with the message window's
 * fade. SetFace replaces the picture; PlaceFace then sets it for the current fade at loading, from
 * the plane's update callback and again before DrawFace draws it.
 */
#include "script/story/FacePicture.h"

#include <string>

#include "engine/files/DataPath.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DPlane.h"
#include "script/story/MessageRecord.h"
#include "script/story/StoryScene.h"
#include "script/story/TextPlanes.h"
#include "core/ScreenLayout.h"

D3DPlane* g_FacePlane = nullptr;

namespace {

constexpr float kFaceScale = 0.8f;

bool FollowWindowFade(D3DPlane* face, double, DWORD_PTR)
{
    PlaceFace(*face, MessageFadeAmount());
    return true;
}

} // namespace

// At fade 0 the face is opaque at the game area's left edge; at 1 its alpha is 0 and it lies one
// scaled picture width further left. The colour's other 24 bits are kept.
void PlaceFace(D3DPlane& face, double fade)
{
    const DWORD alpha = static_cast<DWORD>(255 - static_cast<int>(fade * 255)) & 0xff;
    face.m_color = (face.m_color & 0x00ffffff) | alpha << 24;
    face.m_x = static_cast<float>(g_ScreenRect.left - g_ScreenScale * face.m_width * fade);
    face.m_y = static_cast<float>(g_ScreenRect.bottom);
    face.m_z = 0.0f;
    face.m_flags |= D3DPlane::kPositionDirty | D3DPlane::kAlphaDirty;
}

void RemoveFace()
{
    if (g_FacePlane != nullptr)
        g_FacePlane->Release();
    g_FacePlane = nullptr;
}

bool IsFaceShown() { return g_FacePlane != nullptr; }

void DrawFace()
{
    if (g_FacePlane == nullptr)
        return;
    PlaceFace(*g_FacePlane, MessageFadeAmount());
    g_FacePlane->Draw();
}

void SetFace(const char* name)
{
    RemoveFace();
    // Returning here leaves the message record's face untouched, whereas a name that fails to load
    // is still recorded below.
    if (name == nullptr || name[0] == '*')
        return;
    const std::string file = std::string("face\\") + name;
    D3DPlane* face = nullptr;
    if (SUCCEEDED(D3D_LoadPlane(MakeDataPath(kAssetPicture, file.c_str()), &face, TRUE, 0, 0, D3DFMT_UNKNOWN,
                                D3DPOOL_MANAGED))) {
        face->m_scaleX = face->m_scaleY = static_cast<float>(g_ScreenScale * kFaceScale);
        face->m_pivotX = 0.0f;
        face->m_pivotY = static_cast<float>(face->m_height);
        face->m_update = FollowWindowFade;
        PlaceFace(*face, MessageFadeAmount());
        g_FacePlane = face;
    }
    SetMessageFace(name);
}

void _face(const char* name) { SetFace(name); }
