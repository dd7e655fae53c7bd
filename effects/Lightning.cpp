/*
 * Builds a jagged bolt and draws it as a textured ribbon in screen space. Generate lays a smooth
 * path through the three given points and offsets its inner points at random; Update calls it
 * again at intervals, and Draw projects the current points and widens them into triangle strips.
 * CLightningVolt adds the lifetime, the fade, the texture and the segment count and jitter derived
 * from the bolt's size. Generate must run before Draw has a path to show, and again after the
 * segment count changes.
 */
#include "effects/Lightning.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Random.h"
#include "render/EffectCamera.h"
#include "render/EffectTextures.h"
#include "render/ParticleProjection.h"
#include "render/StateGuards.h"

namespace {

constexpr int32_t kVoltLayer = 2;
constexpr double kFlickerInterval = 0.03;
constexpr double kHoldShapeAfter = 0.8;

D3DXVECTOR3 QuadraticBezier(const D3DXVECTOR3& from, const D3DXVECTOR3& control, const D3DXVECTOR3& to, float u)
{
    const float v = 1.0f - u;
    return from * (v * v) + control * (2.0f * v * u) + to * (u * u);
}

// Whole intervals in `time`, toward zero, computed in double so that no
// quotient overflows an int.
double Buckets(double time, double interval) { return std::trunc(time / interval); }

// A point of the bolt as the screen sees it.
struct ScreenPoint {
    ParticleScreenVertex vertex;
    bool inFront;
};

// Segment count from the bolt's length: one per five widths, at least one
// (also for a width of 0 or less) and at most the path's 32.
int SegmentsForLength(float length, float width)
{
    // A length of 10 and a width of 0.25 give 10 / 0.25 / 5 = 8 segments. The limits are tested on
    // the double, before the cast, so a huge quotient from a tiny width never reaches an int.
    const double count = width > 0.0f ? length / width / 5.0 : 0.0;
    if (!(count >= 1.0))
        return 1;
    return count >= kThunderMaxSegments ? kThunderMaxSegments : static_cast<int>(count);
}

} // namespace

CEffectThunder::CEffectThunder(const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end,
                               float width, float jitter, int segments, double rejitterInterval, int32_t layer)
    : CEffect(layer, 1, 1, 0.0, kRegisterMode),
      m_start(start),
      m_middle(middle),
      m_end(end),
      m_width(width),
      m_jitter(jitter),
      m_segments(segments),
      m_rejitterInterval(rejitterInterval),
      m_drawLast(segments)
{
}

CEffectThunder::~CEffectThunder()
{
    if (m_texture != nullptr)
        m_texture->Release();
}

bool CEffectThunder::Generate()
{
    m_segments = std::clamp(m_segments, 1, kThunderMaxSegments);
    const int n = m_segments;
    // The smooth path is cached by segment count alone: moving m_start, m_middle or m_end later
    // shifts no inner point until the count changes. The initial -1 makes the first call build it.
    if (n != m_builtSegments) {
        // Two curves meet at the middle point. Their control points lie a quarter of the
        // start-to-end vector before and after it, so both have the same tangent there and the
        // bolt bends without a kink.
        const D3DXVECTOR3 quarter = (m_end - m_start) / 4.0f;
        for (int i = 0; i <= n; ++i) {
            const float t = static_cast<float>(i) / n;
            m_basePath[i] = t < 0.5f ? QuadraticBezier(m_start, m_middle - quarter, m_middle, 2.0f * t)
                                     : QuadraticBezier(m_middle, m_middle + quarter, m_end, 2.0f * t - 1.0f);
        }
        m_builtSegments = n;
    }
    m_points[0] = m_start;
    m_points[n] = m_end;
    // Offsets are taken from the smooth path and not from the last jittered points, so they do not
    // add up over time; the two ends stay fixed.
    for (int i = 1; i < n; ++i)
        m_points[i] = m_basePath[i] + RandomInSphere(m_jitter);
    // Both ends of the v range move by the same amount, which changes the visible part of the
    // texture but not its scale.
    const float slide = RandomUnitFloat();
    m_vStart += slide;
    m_vEnd += slide;
    return true;
}

bool CEffectThunder::Update(double step)
{
    // With an interval of 0.03, a step from 0.025 to 0.035 goes from bucket 0 to 1 and re-jitters.
    // A long step that crosses several multiples still does so once.
    if (m_rejitterInterval > 0.0 &&
        Buckets(m_time - step, m_rejitterInterval) != Buckets(m_time, m_rejitterInterval))
        Generate();
    return true;
}

bool CEffectThunder::Draw()
{
    // After a change of m_segments the points still belong to the old count, so nothing is drawn
    // until Generate has run.
    if (m_segments != m_builtSegments || m_segments < 1)
        return true;
    m_drawFirst = std::clamp(m_drawFirst, 0, m_segments);
    m_drawLast = std::clamp(m_drawLast, m_drawFirst, m_segments);
    if (m_drawLast == m_drawFirst)
        return true;
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return true;
    D3D_SetTexture(g_D3DApplication, 0, m_texture);
    device->SetFVF(kParticleScreenFvf);
    RenderStateGuard depth(D3DRS_ZENABLE, m_depthTest != 0);

    const EffectCamera& camera = *g_EffectCamera;
    ScreenPoint screen[kThunderMaxSegments + 1];
    for (int i = m_drawFirst; i <= m_drawLast; ++i) {
        D3DXVECTOR4 clip;
        D3DXVec3Transform(&clip, &m_points[i], &camera.viewProjection);
        screen[i].inFront = ProjectToScreen(clip, &screen[i].vertex);
        if (screen[i].inFront)
            screen[i].vertex.specular = FogSpecular(clip.w);
    }

    const float uCore = (m_uEdge0 + m_uEdge1) * 0.5f;
    const float vStep = m_vEnd - m_vStart;
    ParticleScreenVertex strip[2 * (kThunderMaxSegments + 1)];
    int i = m_drawFirst;
    while (i <= m_drawLast) {
        if (!screen[i].inFront) {
            ++i;
            continue;
        }
        // Points behind the camera have no usable screen position, so the ribbon is cut there and
        // each visible run becomes its own strip.
        int runEnd = i;
        while (runEnd < m_drawLast && screen[runEnd + 1].inFront)
            ++runEnd;
        int count = 0;
        for (int p = i; p <= runEnd; ++p) {
            const ParticleScreenVertex& here = screen[p].vertex;
            // Neighbours are limited to the run, so the direction is never taken from an
            // unprojected point. Inner points use both neighbours, the ends of a run only one.
            const ParticleScreenVertex& previous = screen[std::max(p - 1, i)].vertex;
            const ParticleScreenVertex& next = screen[std::min(p + 1, runEnd)].vertex;
            float dx = next.x - previous.x;
            float dy = next.y - previous.y;
            const float length = std::sqrt(dx * dx + dy * dy);
            if (length > 0.0f) {
                dx /= length;
                dy /= length;
            }
            // Applied to either side of the point, so the ribbon is twice this wide; rhw makes it
            // narrower with distance.
            const float half = m_width * camera.screenScale * here.rhw;
            const bool tip = m_taperEnds && (p == m_drawFirst || p == m_drawLast);
            ParticleScreenVertex a = here;
            ParticleScreenVertex b = here;
            // Uses the point's index in the whole bolt, so the texture stays in place when a run
            // starts later.
            a.v = b.v = m_vStart + vStep * static_cast<float>(p);
            // Both vertices stay on the point itself, which closes the ribbon to a tip. This
            // applies to the ends of the drawn range, not to cuts at the camera.
            if (tip) {
                a.diffuse = b.diffuse = m_coreColor;
                a.u = b.u = uCore;
            } else {
                a.x -= dy * half;
                a.y += dx * half;
                b.x += dy * half;
                b.y -= dx * half;
                a.diffuse = b.diffuse = m_edgeColor;
                a.u = m_uEdge0;
                b.u = m_uEdge1;
            }
            strip[count++] = a;
            strip[count++] = b;
        }
        // A single visible point gives only two vertices and no triangle; n vertices make n - 2
        // triangles.
        if (count >= 4)
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, count - 2, strip, sizeof(ParticleScreenVertex));
        i = runEnd + 1;
    }
    return true;
}

CLightningVolt::CLightningVolt(double lifetime, const D3DXVECTOR3& start, const D3DXVECTOR3& middle,
                               const D3DXVECTOR3& end, float width, bool flicker, float jitter, int segments)
    : CEffectThunder(start, middle, end, width, 0.0f, 0, flicker ? kFlickerInterval : 0.0, kVoltLayer),
      m_lifetime(lifetime)
{
    const D3DXVECTOR3 toStart = start - middle;
    const D3DXVECTOR3 toEnd = end - middle;
    const float length = D3DXVec3Length(&toStart) + D3DXVec3Length(&toEnd);
    // An argument of 0 asks for the derived value. A length of 10 and a width of 0.25 give a
    // jitter of 0.25.
    m_jitter = jitter != 0.0f ? jitter : width * length / 10.0f;
    m_segments = segments != 0 ? segments : SegmentsForLength(length, width);
    // The base constructor was given 0 segments, so the drawn range has to be set again before the
    // path is built.
    m_drawLast = m_segments;
    Generate();
}

bool CLightningVolt::Update(double step)
{
    CEffectThunder::Update(step);
    if (m_time > m_lifetime)
        return false;
    if (m_texture == nullptr && !m_textureTried)
        LoadEffectTexture(&m_texture, "thunder_00", 0);
    m_textureTried = true;
    const double progress = m_lifetime > 0.0 ? m_time / m_lifetime : 1.0;
    // Alpha falls linearly: halfway through the life it is 127. A lifetime of 0 or less counts as
    // fully faded.
    const auto alpha = static_cast<uint32_t>(std::clamp(1.0 - progress, 0.0, 1.0) * 255.0);
    m_edgeColor = (m_edgeColor & 0x00FFFFFF) | (alpha << 24);
    m_coreColor = (m_coreColor & 0x00FFFFFF) | (alpha << 24);
    if (progress > kHoldShapeAfter)
        m_rejitterInterval = 0.0;
    return true;
}

CLightningVolt* NewLightningVolt(double lifetime, const D3DXVECTOR3& start, const D3DXVECTOR3& middle,
                                 const D3DXVECTOR3& end, float width, bool flicker, float jitter, int segments)
{
    return new (std::nothrow) CLightningVolt(lifetime, start, middle, end, width, flicker, jitter, segments);
}

CLightningVolt* SpawnLightningStrike(double lifetime, const D3DXVECTOR3& ground, float height, float width,
                                     bool flicker, bool bend)
{
    const D3DXVECTOR3 top = ground + D3DXVECTOR3(0.0f, height, 0.0f);
    D3DXVECTOR3 middle = (top + ground) / 2.0f;
    // The disc's radius is itself random, up to 0.4 of the height: a bolt 10 high bends by less
    // than or about 4.
    if (bend)
        middle += RandomInDisc(RandomFloatUpTo(0.4f * height));
    return NewLightningVolt(lifetime, top, middle, ground, width, flicker, 0.0f, 0);
}
