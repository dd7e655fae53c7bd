/*
 * Carries out the script commands that create, change, capture and remove layers. Positions arrive
 * as fractions of an 800 x 600 picture and are turned into window pixels here. Effects work in two
 * stages: _effect calls of a nonzero type collect steps in g_PendingSteps, then a call of type 0
 * hands them all to one layer and empties the queue. Commands that create or touch a layer record
 * its name in g_LastLayerName, which a later hand-over or _patch uses when it is given no name, so
 * the order of commands in a script matters.
 */
#include "script/story/layers/LayerCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/files/DataPath.h"
#include "engine/files/File.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/Sprite.h"
#include "engine/system/Log.h"
#include "platform/win32/Strings.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryScene.h"
#include "script/story/TextPlanes.h"
#include "script/story/layers/LayerCreate.h"
#include "script/story/layers/LayerPass.h"
#include "script/story/layers/LayerSteps.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "core/TitleFlags.h"

namespace {

constexpr int kSpritePriority = 110;
constexpr int kMindVoicePriority = 198;
constexpr int kMindVoiceHeight = 60;
constexpr int kFontCellTexture = 256;
constexpr double kNoValue = 1000.0; // a duration or ease of 1000 means none
constexpr int kDifferenceLimit = 512; // LimitDifferenceCG: patches from here on are not loaded
// Exists while _patch loads, for a watcher outside the game that wants to
// know a load did not come back.
constexpr const char* kPatchMarker = "LimitDifferenceCGCheck.dat";

bool IsEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

// With a scale of 1.5 and the screen rectangle starting at 100, x = 0.5 gives 0.5 * 800 * 1.5 +
// 100 = 700.
float ScreenX(double x) { return static_cast<float>(x * 800.0 * g_ScreenScale + g_ScreenRect.left); }
float ScreenY(double y) { return static_cast<float>(y * 600.0 * g_ScreenScale + g_ScreenRect.top); }

// Converts with the fraction cut off. Casting NaN or a value outside the int32 range is undefined
// in C++, so NaN becomes 0 and the rest is clamped first.
int32_t Saturate(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// Hands the queued steps to a layer or sprite layer by the mode: 0
// replaces its steps, 1 puts them first, 2 last, others drop them. Then the
// hand-over run takes the start values; 0 from it removes the layer.
template <class Layer>
bool TakeSteps(Layer& layer, LayerSteps& steps, int32_t& moved, int mode, int (*run)(Layer&, double))
{
    // The pending steps are copied, not moved, because HandOver clears the queue itself in every
    // case.
    if (mode == 0)
        steps = g_PendingSteps;
    else if (mode == 1)
        steps.insert(steps.begin(), g_PendingSteps.begin(), g_PendingSteps.end());
    else if (mode == 2)
        steps.insert(steps.end(), g_PendingSteps.begin(), g_PendingSteps.end());
    // Looks at the whole resulting queue, so move steps the layer already had count too. The mark
    // is only ever set here, not reset.
    if (std::any_of(steps.begin(), steps.end(),
                    [](const LayerStep& step) { return step.kind == kStepMoveTo || step.kind == kStepMoveBy; }))
        moved = 1;
    return run(layer, 0.0) != 0;
}

// Finds the target by its exact name and passes the queue on to its plane or, failing that, its
// sprite. If the target does not exist, the queued steps are dropped all the same, so they cannot
// reach a later layer by accident.
void HandOver(int mode, const char* text)
{
    const std::string name = IsEmpty(text) ? g_LastLayerName : text;
    LayerEntry* entry = FindNamedLayerEntry(name.c_str());
    bool keep = true;
    if (entry != nullptr && entry->plane != nullptr)
        keep = TakeSteps(*entry->plane, entry->plane->m_steps, entry->plane->m_moved, mode, StepLayer);
    else if (entry != nullptr && entry->sprite != nullptr)
        keep = TakeSteps(*entry->sprite, entry->sprite->steps, entry->sprite->moved, mode, StepLayerSprite);
    // The entry is destroyed here, so neither it nor its steps may be used afterwards. The name is
    // a copy of its own and outlives the entry.
    if (!keep)
        ReleaseLayers(name.c_str());
    g_PendingSteps.clear();
}

// The step of an _effect type; false for a type that makes none.
bool BuildStep(LayerStep& step, int type, double a, double b, int c, int d, int e, int f, const char* text)
{
    const bool effects = g_AdvEffectEnable != 0;
    const double s = g_ScreenScale;
    const auto set = [&step](int kind, double x, double y) {
        step.kind = kind;
        step.x = static_cast<float>(x);
        step.y = static_cast<float>(y);
    };
    switch (type) {
    case 1:
    case 18:
        // Type 18 is the same pivot step as type 1 but keeps its values when effects are off; 17
        // relates to 2 in the same way.
        if (type == 1 && !effects)
            a = b = 0.5;
        set(kStepPivot, a * 800.0 * s, b * 600.0 * s);
        return true;
    case 2:
    case 17:
        if (type == 2 && !effects)
            a = b = 0.5;
        set(kStepMoveTo, ScreenX(a), ScreenY(b));
        return true;
    case 3:
        if (!effects)
            a = b = 0.0;
        set(kStepMoveBy, a * 800.0 * s, b * 600.0 * s);
        return true;
    case 4:
        step.kind = kStepAlpha;
        // An alpha of 0.5 becomes 127, since the fraction of 127.5 is cut off. Values outside 0 to
        // 1 are clamped before scaling.
        step.number = Saturate(std::clamp(a, 0.0, 1.0) * 255.0);
        return true;
    case 5:
        if (!effects)
            a = b = 1.0;
        set(kStepScale, a, b);
        return true;
    // The script gives turns: 0.25 is stored as 90 degrees.
    case 6: set(kStepRotation, a * 360.0, 0.0); return true;
    case 7: step.kind = kStepNothing; return true;
    case 8:
        if (!effects)
            a = b = 0.0;
        set(kStepShake, a * s, b * s);
        return true;
    case 9:
    case 13:
        step.kind = type == 9 ? kStepBlend : kStepPriority;
        step.number = Saturate(a);
        return true;
    case 10: step.kind = kStepRemove; return true;
    case 11:
        step.kind = kStepAnimation;
        step.name = text != nullptr ? text : "";
        step.number = Saturate(a);
        return true;
    case 12: step.kind = kStepRestart; return true;
    case 14: set(kStepScroll, a, b); return true;
    case 15:
        step.kind = kStepSound;
        step.name = text != nullptr ? text : "";
        // The script's volume is taken as a percentage of the sound setting: 80 with g_SoundVolume
        // at 50 gives 40. The product is formed in double, so a large script value cannot overflow
        // an int.
        step.number = Saturate(static_cast<double>(Saturate(a)) * g_SoundVolume / 100);
        return true;
    case 16:
        step.kind = kStepColor;
        // Red, green and blue are cut to their low byte so that a large value cannot spill into
        // its neighbour; alpha loses its upper bits in the shift. 255, 255, 128, 0 gives
        // 0xffff8000.
        step.number = static_cast<int32_t>(static_cast<uint32_t>(c) << 24 | (static_cast<uint32_t>(d) & 0xff) << 16 |
                                           (static_cast<uint32_t>(e) & 0xff) << 8 | (static_cast<uint32_t>(f) & 0xff));
        return true;
    default: return false;
    }
}

// The mind-voice text drawn white into the layer's own texture.
bool DrawMindVoiceText(CLayer& layer, D3DFont& font, const char* text, UINT width, UINT height)
{
    // A format with alpha is asked for first because the text is later blended over the scene. The
    // second try leaves the format open. Render targets have to live in the default pool.
    if (FAILED(layer.CreateTexture(width, height, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT)) &&
        FAILED(layer.CreateTexture(width, height, D3DUSAGE_RENDERTARGET, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT)))
        return false;
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (FAILED(D3D_SetRenderTarget(g_D3DApplication, layer.m_texture)))
        return false;
    // Cleared to fully transparent, so that only the glyphs cover what lies behind the layer.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    font.m_defaultColor = 0xffffffff;
    font.Draw(0, 0, text, nullptr, FALSE);
    // Ends drawing into the layer's texture. Without it, later drawing would still go there.
    D3D_SetRenderTarget(g_D3DApplication, nullptr);
    return true;
}

} // namespace

void _layer(const char* file, const char* name, int a, int r, int g, int b, int priority, double p, double q)
{
    const bool named = !IsEmpty(name);
    const std::string layer = named ? name : "BG";
    // The unnamed background gets 0 and so sorts beneath named layers, which start at 1.
    if (priority < 0)
        priority = named ? 1 : 0;
    if (IsEmpty(file)) {
        const D3DCOLOR color = static_cast<D3DCOLOR>(a) << 24 | (static_cast<D3DCOLOR>(r) & 0xff) << 16 |
                               (static_cast<D3DCOLOR>(g) & 0xff) << 8 | (static_cast<D3DCOLOR>(b) & 0xff);
        CreateColorLayer(color, layer.c_str(), priority, static_cast<float>(p < 0.0 ? 800.0 : p),
                         static_cast<float>(q < 0.0 ? 600.0 : q));
    } else {
        const float fx = static_cast<float>(p < 0.0 ? 1.0 : p);
        const float fy = static_cast<float>(q < 0.0 ? 1.0 : q);
        // The '#' stays in the path, since CreatePictureLayer recognises a copy by it. A copy
        // takes its repeats from the source layer, so fx and fy have no effect there.
        if (file[0] == '#') {
            const std::string source = file[1] != '\0' ? file : "#BG";
            CreatePictureLayer(source.c_str(), kLayerPicture, layer.c_str(), priority, fx, fy);
        } else {
            // The flag is set under the bare file name; the folder is added only for loading.
            SetTitleMeFlag(file);
            const std::string path = std::string("visual\\") + file;
            CreatePictureLayer(path.c_str(), kLayerPicture, layer.c_str(), priority, fx, fy);
        }
    }
    // Set even when the creation failed. A following _effect then finds no layer of that name and
    // drops its steps instead of changing an older layer.
    g_LastLayerName = layer;
}

void _sprite(const char* file, const char* name, double x, double y, const char* animation, bool loop)
{
    std::string upper = file != nullptr ? file : "";
    // Upper-cases the string's own buffer in place. A "#name" copy is not harmed, because layer
    // names are compared without regard to case.
    CharUpperA(upper.data());
    std::string layerName = name != nullptr ? name : "";
    if (layerName.empty()) {
        char numbered[16];
        // A counter of 7 gives "sp0007". Sixteen bytes hold even the longest int after the prefix.
        std::snprintf(numbered, sizeof numbered, "sp%04d", static_cast<int>(g_SpriteNameCounter++));
        layerName = numbered;
    }
    LayerSprite* layer = CreateSpriteLayer(upper.c_str(), layerName.c_str(), kSpritePriority);
    // Null when the sprite could not be made or the '#' source was not found. Nothing is placed
    // then, but the name is still recorded below.
    if (layer != nullptr) {
        ISprite& sprite = *layer->sprite;
        sprite.m_screenX = static_cast<int32_t>(ScreenX(x));
        sprite.m_screenY = static_cast<int32_t>(ScreenY(y));
        // The resting position is taken from the whole pixels just stored, not from ScreenX again,
        // so a shake settles exactly where the sprite was placed.
        layer->baseX = static_cast<float>(sprite.m_screenX);
        layer->baseY = static_cast<float>(sprite.m_screenY);
        sprite.m_flags |= ISprite::kVisible;
        if (!IsEmpty(animation))
            sprite.SetAnimation(animation, ISprite::kVisible | ISprite::kPlaying | (loop ? ISprite::kLooping : 0), 0.0);
    }
    g_LastLayerName = layerName;
}

void _clear(const char* layer)
{
    if (!IsEmpty(layer)) {
        // The name works as a pattern here, so "*BG" clears everything except "BG". The background
        // colour stays as it is.
        ReleaseLayers(layer);
        return;
    }
    g_BackgroundColor = 0xff000000;
    ReleaseLayers(nullptr);
}

void _effect(int type, double a, double b, int c, int d, int e, int f, const char* text, double duration, int ease)
{
    if (type == 0) {
        // Any a below 1 means mode 0, replace; otherwise the fraction is cut off, so 1.9 is mode
        // 1. A mode above 2 adds nothing, but the queue is still cleared.
        HandOver(a < 1.0 ? 0 : Saturate(a), text);
        return;
    }
    LayerStep step;
    if (!BuildStep(step, type, a, b, c, d, e, f, text))
        return;
    // With effects off every duration becomes 0, which also keeps the step from blocking the ones
    // after it.
    if (duration == kNoValue || g_AdvEffectEnable == 0)
        duration = 0.0;
    // The sign chooses how the step runs: 2 lasts 2 and holds back later steps, while -2 lasts
    // just as long but lets them run alongside.
    if (duration > 0.0)
        step.flags |= LayerStep::kBlocking;
    step.clock.duration = std::fabs(duration);
    step.clock.ease = ease == static_cast<int>(kNoValue) ? 0 : ease;
    step.clock.Advance(0.0);
    g_PendingSteps.push_back(std::move(step));
}

void _SetMindVoice(int number, const char* text, double x, double y)
{
    char name[16];
    // The number forms the layer's name, so setting the same number again replaces the earlier
    // text. "@-2147483648" still fits the buffer.
    std::snprintf(name, sizeof name, "@%d", number);
    const LOGFONTA description = GothicFont(kMindVoiceHeight);
    D3DFont* font = nullptr;
    // Fails before anything is touched: an earlier text of this number and the last layer name
    // both stay.
    if (FAILED(D3D_CreateFont(&font, &description, kFontCellTexture, 0)))
        return;
    const char* shown = text != nullptr ? text : "";
    const SIZE size = font->GetTextExtent(shown);
    // An empty text may measure 0, and a texture needs at least one pixel each way.
    const UINT width = static_cast<UINT>(std::max<LONG>(1, size.cx));
    const UINT height = static_cast<UINT>(std::max<LONG>(1, size.cy));
    // CreateColorLayer serves to make the plane and enter it in the list, so FindLayer below is
    // sure to find it. Its size and position are then replaced by the text's.
    if (SUCCEEDED(CreateColorLayer(0xffffffff, name, kMindVoicePriority, static_cast<float>(width),
                                   static_cast<float>(height)))) {
        CLayer& layer = *FindLayer(name);
        if (DrawMindVoiceText(layer, *font, shown, width, height)) {
            // The text's size is the plane's: a link over it is pointed
            // within it.
            layer.m_width = static_cast<int>(width);
            layer.m_height = static_cast<int>(height);
            layer.m_scaleX = layer.m_scaleY = static_cast<float>(g_ScreenScale);
            layer.m_pivotX = width / 2.0f;
            layer.m_pivotY = height / 2.0f;
            // The base is set along with the position because the shake moves the layer around its
            // base.
            layer.m_x = layer.m_baseX = ScreenX(x);
            layer.m_y = layer.m_baseY = ScreenY(y);
            layer.m_z = 0.0f;
            layer.m_shakeX = layer.m_shakeY = 0.5f;
            layer.m_flags |= D3DPlane::kPositionDirty;
        } else {
            // The layer is already in the list, so a failed drawing has to take it out again, or a
            // plain white field would show.
            ReleaseLayers(name);
        }
    }
    // Reached on success and on failure alike, once the font exists.
    font->Release();
    g_LastLayerName = name;
}

void _capture(const char* layer, const char* sprite, int priority, double scale, double interval)
{
    const std::string name = IsEmpty(layer) ? "BG" : layer;
    // Always 1 when negative, even for "BG"; _layer would give an unnamed layer 0.
    if (priority < 0)
        priority = 1;
    // Brings the back buffer up to date before it is copied. This has to come before CaptureLayer,
    // which first releases the layer of that name: the old layer is then still part of the picture
    // taken.
    DrawStoryScene();
    CaptureLayer(name.c_str(), IsEmpty(sprite) ? nullptr : sprite, priority, static_cast<float>(scale));
    g_LastLayerName = name;
    // Comes last because it refers by name to the layer just made.
    SetPeriodicCapture(name.c_str(), interval);
}

void _rename(const char* layer, const char* newName)
{
    LayerEntry* entry = FindLayerEntry(layer != nullptr ? layer : "");
    if (entry == nullptr)
        return;
    // Only the list entry's name changes, and that is the one the lookups compare. The names kept
    // in the plane and in LayerSprite stay as they were.
    entry->name = newName != nullptr ? newName : "";
    g_LastLayerName = entry->name;
}

void _priority(const char* layer, int priority)
{
    const char* name = layer != nullptr ? layer : "";
    LayerEntry* entry = FindLayerEntry(name);
    if (entry == nullptr)
        return;
    // The entry keeps its place in the list until SortLayerList next runs.
    if (priority >= 0)
        entry->priority = priority;
    g_LastLayerName = name;
}

void _patch(const char* picture, const char* layer, int x, int y)
{
    const std::string target = IsEmpty(layer) ? g_LastLayerName : layer;
    CLayer* plane = FindLayer(target.c_str());
    if (plane == nullptr) {
        LogPrintf("%s:%s: error. layer(%s)", "script", "_patch", target.c_str());
        return;
    }
    const char* name = picture != nullptr ? picture : "";
    // Comes before the limit test, so a picture counts as seen even when the limit keeps it from
    // loading. A missing layer has already returned and marks nothing.
    SetTitleMeFlag(name);
    if (g_LimitDifferenceCG != 0 && (x >= kDifferenceLimit || y >= kDifferenceLimit))
        return;
    if (plane->m_texture == nullptr)
        return;
    char marker[MAX_PATH];
    const bool marked = BuildDataPath(marker, kAssetUserFile, kPatchMarker) != nullptr;
    // The block ends the file object before the load begins, so the marker is complete on disk by
    // then and can be deleted afterwards.
    if (marked) {
        _CFile file(marker, GENERIC_WRITE, 0, CREATE_ALWAYS, 0);
        const int32_t one = 1;
        DWORD written = 0;
        file.Write(&one, sizeof one, &written);
    }
    const std::string path = std::string("visual\\") + name;
    // Writes into the existing texture at (x, y). Layers made as '#' copies share that texture and
    // show the patch too.
    plane->m_texture->LoadFromFile(MakeDataPath(kAssetPicture, path.c_str()), x, y);
    // Removed whenever the load returns, whether or not it succeeded; the marker stays only if the
    // load never came back.
    if (marked)
        DeleteFileA(marker);
}
