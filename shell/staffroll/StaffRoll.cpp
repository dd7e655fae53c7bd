/*
 * Plays the closing credits: lines and pictures that rise up the screen, and fixed pictures that
 * fade in and out, timed against the music. Load reads the records and Layout turns each into an
 * element with a start and end time and a horizontal place, put in a pending list. Each Draw moves
 * elements whose time has come to the shown lists, drops finished ones from the front and draws
 * the rest. Vertical places are worked out from the time at every draw, so a slow frame makes the
 * roll jump but not lag. The object owns its fonts and the pictures' textures.
 */
#include "shell/staffroll/StaffRoll.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Log.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/win32/Strings.h"
#include "core/MusicPlayer.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"

namespace {

// A position as the log's integer: damaged records may carry any size.
int LoggedInt(double value)
{
    // Converting a double outside the int range is undefined, hence the clamp; NaN and infinity
    // give 0.
    return std::isfinite(value) ? static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0)) : 0;
}

struct StaffFont {
    float height; // logical pixels
    int cellTexture;
};
constexpr StaffFont kStaffFontTable[kStaffFonts] = {{60, 256}, {48, 256}, {28, 256}, {20, 128}, {16, 128}};
constexpr DWORD kShadowColor = 0xFF808080;

// Products with the scale are formed in single precision.
float Scaled(float value) { return static_cast<float>(g_ScreenScale) * value; }

D3DFont* MakeFont(const StaffFont& row)
{
    LOGFONTA font{};
    font.lfHeight = static_cast<LONG>(Scaled(row.height));
    font.lfWeight = 400;
    font.lfCharSet = 128;
    font.lfQuality = 4;
    std::strcpy(font.lfFaceName, "ＭＳ ゴシック");
    D3DFont* made = nullptr;
    // A failed creation may still hand back an object, which is released. Callers get null and
    // must allow for it.
    if (FAILED(D3D_CreateFont(&made, &font, row.cellTexture, 1))) {
        if (made != nullptr)
            made->Release();
        return nullptr;
    }
    return made;
}

bool IsLine(int32_t code) { return code >= kStaffLineFirst && code <= kStaffLineLast; }
bool IsFixed(int32_t code) { return code >= kStaffFixedCentre && code <= kStaffFixedRight; }

// A StaffVisual doesn't release its texture itself, so clearing the list alone would leak it.
void ReleaseVisuals(std::list<StaffVisual>& visuals)
{
    for (StaffVisual& visual : visuals)
        if (visual.texture != nullptr)
            visual.texture->Release();
    visuals.clear();
}

// The height of a rising element at roll time t: the screen's height at its
// start, minus the screen's height at its end.
double RisingY(double t, double start, double end)
{
    // With a screen height of 720 this gives 720 at the start, 0 halfway and -720 at the end, so
    // an element enters at the bottom edge and travels two screens.
    return (t - end) / (start - end) * 2.0 * g_ScreenHeight - g_ScreenHeight;
}

} // namespace

// The clock starts from startMusicTime, which must therefore be declared before it in the class.
// The line heights are taken here because Layout needs them.
CStaffRoll::CStaffRoll() : startMusicTime(GetMusicPosition()), clock(startMusicTime)
{
    for (int i = 0; i < kStaffFonts; ++i) {
        fonts[i] = MakeFont(kStaffFontTable[i]);
        if (fonts[i] != nullptr)
            lineHeights[i] = fonts[i]->m_lineHeight;
    }
}

CStaffRoll::~CStaffRoll()
{
    for (D3DFont*& font : fonts) {
        if (font != nullptr)
            font->Release();
        font = nullptr;
    }
    ReleaseVisuals(pendingVisuals);
    ReleaseVisuals(shownVisuals);
}

bool CStaffRoll::Load(const char* name)
{
    const std::string bytes = ReadDataFileText(MakeDataPath(kAssetData, name));
    std::vector<StaffRollRecord> records;
    // If the records can't be parsed, nothing is laid out.
    if (!ParseStaffRollRecords(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &records))
        return false;
    Layout(records);
    return true;
}

void CStaffRoll::Layout(const std::vector<StaffRollRecord>& records)
{
    // The full height is needed before any time can be worked out, so a first pass adds it up to
    // the closing space. It must count exactly what the second pass adds to pos, in the same
    // order.
    double total = 0.0;
    for (const StaffRollRecord& record : records) {
        if (IsLine(record.code))
            total += lineHeights[record.code - kStaffLineFirst];
        else if (record.code == kStaffSpace || record.code == kStaffClosingSpace)
            total += Scaled(static_cast<float>(record.number));
        if (record.code == kStaffClosingSpace)
            break;
    }
    // Where a layout position passes in roll time; an empty layout passes at once.
    const auto at = [&](double g, double d, double pos) { return total > 0.0 ? g + d * pos / total : g; };

    // With g 1000, d 60000 and a total of 2000, position 500 passes at 1000 + 60000 * 500 / 2000 =
    // 16000. The start and duration records have to come before the elements, as each element is
    // timed with the g and d of that moment.
    double g = 0.0, d = 0.0, pos = 0.0;
    const double travel = 2.0 * g_ScreenHeight;
    const int32_t margin = static_cast<int32_t>(Scaled(10.0f));
    const int32_t left = g_ScreenRect.left;
    const int32_t right = g_ScreenRect.right;
    for (const StaffRollRecord& record : records) {
        const int32_t code = record.code;
        if (code == kStaffMusicStart) {
            // Turns a music position into roll time: 5000 in the record, with the roll begun at
            // 3000, gives 2000.
            g = static_cast<double>(record.number) - static_cast<double>(startMusicTime);
        } else if (code == kStaffDuration) {
            d = record.number;
            // The roll began after its music start. The lost time comes off the duration so that
            // the end still fits the music: g -3000 and duration 60000 become 0 and 57000.
            if (g < 0.0) {
                d = record.number + g;
                g = 0.0;
            }
        } else if (IsLine(code)) {
            StaffLine line;
            line.font = code - kStaffLineFirst;
            line.start = at(g, d, pos);
            line.end = at(g, d, pos + travel);
            line.text = record.text;
            pos += lineHeights[line.font];
            // Without its font the line is still queued and Draw skips it, so the others keep
            // their times.
            if (D3DFont* font = fonts[line.font]) {
                const int32_t width = font->GetTextExtent(line.text.c_str()).cx;
                switch (record.align) {
                case 'C': line.x = left + (right - left - width) / 2; break;
                case 'L': line.x = left + margin; break;
                case 'R': line.x = right - width - margin; break;
                default: LogPrintf("font pos err(%c)", record.align); break;
                }
            }
            pendingLines.push_back(std::move(line));
        } else if (code >= kStaffPictureCentre && code <= kStaffFixedRight) {
            // Pictures add nothing to pos; the records must leave room for them with spaces. One
            // that fails to load is logged and left out.
            StaffVisual visual;
            if (FAILED(D3D_LoadTexture(MakeDataPath(kAssetPicture, record.text.c_str()), &visual.texture, 0, 0,
                                       D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE, 0)) ||
                visual.texture == nullptr) {
                LogPrintf("staffroll visual load error(%s)", record.text.c_str());
                continue;
            }
            const int32_t width = static_cast<int32_t>(Scaled(static_cast<float>(visual.texture->m_usedWidth)));
            switch (code) {
            case kStaffPictureLeft: visual.x = left + margin; break;
            case kStaffPictureRight: visual.x = right - margin - width; break;
            case kStaffFixedLeft: visual.x = left; break;
            case kStaffFixedRight: visual.x = right - width; break;
            default: visual.x = left + (right - width - left) / 2; break;
            }
            visual.code = code;
            visual.start = at(g, d, pos);
            // A fixed picture's number is its fade-in time. Its end stays at DBL_MAX until a
            // closing record or the end of the layout sets it.
            if (IsFixed(code))
                visual.fadeIn = record.number;
            else
                visual.end = at(g, d, pos + travel);
            pendingVisuals.push_back(visual);
        } else if (code == kStaffFixedEnd) {
            // The closing record names the same file, compared without regard to case, and applies
            // to the first fixed picture that matches. Its number is the fade-out time.
            const std::string path = MakeDataPath(kAssetPicture, record.text.c_str());
            for (StaffVisual& visual : pendingVisuals) {
                if (IsFixed(visual.code) && lstrcmpiA(visual.texture->m_fileName.c_str(), path.c_str()) == 0) {
                    visual.end = at(g, d, pos);
                    visual.fadeOut = record.number;
                    break;
                }
            }
        } else if (code == kStaffSpace || code == kStaffClosingSpace) {
            pos += Scaled(static_cast<float>(record.number));
            if (code == kStaffClosingSpace) {
                // Exact comparison works because both passes add the same numbers in the same
                // order. A difference means the layout doesn't add up, and the end time is then
                // left unset.
                if (pos == total)
                    endTime = total > 0.0 ? g + pos * d / total : g;
                else
                    LogPrintf("font time error(%d - %d)", LoggedInt(pos), LoggedInt(total));
            }
        } else {
            LogPrintf("EndingData Error!");
        }
    }
    // A fixed picture that no closing record names leaves with the roll.
    for (StaffVisual& visual : pendingVisuals)
        if (IsFixed(visual.code) && visual.end == DBL_MAX)
            visual.end = endTime;
}

// Held at endTime, so the picture stands still once the roll is over.
double CStaffRoll::RollTime() const { return clock.Now() > endTime ? endTime : clock.Now(); }

bool CStaffRoll::IsComplete(double time) const
{
    // Without an end time the roll is over when no lines are left; pictures don't count.
    if (endTime != DBL_MAX)
        return endTime <= time;
    return pendingLines.empty() && shownLines.empty();
}

bool CStaffRoll::Draw()
{
    const double t = RollTime();
    // Only the front is tested, so the pending list has to be in order of start time, which Layout
    // gives by appending at growing positions. Splicing moves the node, and the texture keeps a
    // single owner.
    while (!pendingVisuals.empty() && pendingVisuals.front().start <= t)
        shownVisuals.splice(shownVisuals.end(), pendingVisuals, pendingVisuals.begin());
    while (!shownVisuals.empty() && shownVisuals.front().end <= t) {
        shownVisuals.front().texture->Release();
        shownVisuals.pop_front();
    }
    const float scale = static_cast<float>(g_ScreenScale);
    for (const StaffVisual& visual : shownVisuals) {
        const D3DTexture& texture = *visual.texture;
        const float w = static_cast<float>(texture.m_usedWidth) * scale;
        const float h = static_cast<float>(texture.m_usedHeight) * scale;
        const float x = static_cast<float>(visual.x);
        if (IsFixed(visual.code)) {
            double alpha = 255.0;
            // With a fade-in of 500, 125 after the start gives 63.75, cut to 63. A fade-in of 0
            // never gets to the division, as the time since the start isn't negative.
            if (t - visual.start < visual.fadeIn)
                alpha = (t - visual.start) / visual.fadeIn * 255.0;
            else if (visual.end - t < visual.fadeOut)
                alpha = (visual.end - t) / visual.fadeOut * 255.0;
            const auto top = static_cast<float>(g_ScreenRect.top);
            // Both rectangles are drawn in by one on each side, which leaves out the picture's
            // outermost texels.
            const float dest[4] = {x + 1.0f, top + 1.0f, x + w - 1.0f, top + h - 1.0f};
            const float source[4] = {1.0f, 1.0f, static_cast<float>(texture.m_usedWidth) - 1.0f,
                                     static_cast<float>(texture.m_usedHeight) - 1.0f};
            const auto a = static_cast<DWORD>(static_cast<int>(alpha));
            // White with the alpha in the top byte, so only the opacity changes: 63 gives
            // 0x3FFFFFFF.
            D3DTexture::DrawQuad(visual.texture, dest, source, (a << 24) + 0xFFFFFF);
        } else {
            const auto y = static_cast<float>(RisingY(t, visual.start, visual.end));
            const float dest[4] = {x, y, x + w, y + h};
            const float source[4] = {0.0f, 0.0f, static_cast<float>(texture.m_usedWidth),
                                     static_cast<float>(texture.m_usedHeight)};
            D3DTexture::DrawQuad(visual.texture, dest, source, 0xFFFFFFFF);
        }
    }

    while (!pendingLines.empty() && pendingLines.front().start <= t)
        shownLines.splice(shownLines.end(), pendingLines, pendingLines.begin());
    while (!shownLines.empty() && shownLines.front().end <= t)
        shownLines.pop_front();
    const double lowest = -100.0 * scale;
    for (const StaffLine& line : shownLines) {
        const double y = RisingY(t, line.start, line.end);
        D3DFont* font = fonts[line.font];
        if (y < lowest || font == nullptr)
            continue;
        const int top = static_cast<int>(y);
        // The colour is set on the font, which its lines share, so it must be set before each of
        // the two draws. The shadow goes first, one pixel down and right, and the text covers it.
        font->m_defaultColor = kShadowColor;
        font->Draw(line.x + 1, top + 1, line.text.c_str(), nullptr, TRUE);
        font->m_defaultColor = g_StaffRollBlack ? 0xFFFFFFFF : 0xFF000000;
        font->Draw(line.x, top, line.text.c_str(), nullptr, TRUE);
    }
    // True tells the caller that the roll is over. The time is held at exactly endTime, so
    // IsComplete has to accept equality.
    return IsComplete(t);
}
