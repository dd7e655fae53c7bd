/*
 * Scales, halves and colour-keys 32-bit ARGB pictures on the CPU, working on the four 8-bit
 * channels separately, alpha included. Resample builds a new picture from an area of the source,
 * while HalveImage and ApplyColorKey change theirs in place. Linear scaling blends neighbouring
 * colours and the key matches exact ones, so a key applied after such scaling misses the blended
 * pixels.
 */
#include "platform/d3dx9/ImageResample.h"

#include <algorithm>
#include <cmath>

namespace platform::d3dx9 {
namespace {

D3DCOLOR Channel(D3DCOLOR color, int shift) { return (color >> shift) & 0xFF; }

// The channels are blended as floats because an unsigned difference would wrap when b is the
// smaller. With t in 0..1 the result stays within a byte: 10 and 20 at t = 0.25 give 12.5, rounded
// to 13.
D3DCOLOR Lerp(D3DCOLOR a, D3DCOLOR b, float t)
{
    D3DCOLOR result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float value = static_cast<float>(Channel(a, shift)) +
                            (static_cast<float>(Channel(b, shift)) - static_cast<float>(Channel(a, shift))) * t;
        result |= static_cast<D3DCOLOR>(std::lround(value)) << shift;
    }
    return result;
}

} // namespace

// The area must lie inside the source, since the reads are not checked against it. For scaling it
// must also hold at least one pixel, or areaWidth - 1 would wrap.
ArgbImage Resample(const ArgbImage& source, const RECT& area, UINT width, UINT height, DWORD filter)
{
    ArgbImage out;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * height, 0);
    const UINT areaWidth = static_cast<UINT>(area.right - area.left);
    const UINT areaHeight = static_cast<UINT>(area.bottom - area.top);
    auto at = [&](UINT x, UINT y) {
        return source.pixels[static_cast<size_t>(area.top + y) * source.width + area.left + x];
    };
    // The filter kind is in the low byte; the flags above it have no effect here.
    const DWORD kind = filter & 0xFF;
    // At equal size each filter would land exactly on the source pixels, so a plain copy gives the
    // same result.
    if (kind == D3DX_FILTER_NONE || (areaWidth == width && areaHeight == height)) {
        for (UINT y = 0; y < std::min(height, areaHeight); ++y) {
            for (UINT x = 0; x < std::min(width, areaWidth); ++x)
                out.pixels[static_cast<size_t>(y) * width + x] = at(x, y);
        }
        return out;
    }
    const float scaleX = static_cast<float>(areaWidth) / static_cast<float>(width);
    const float scaleY = static_cast<float>(areaHeight) / static_cast<float>(height);
    for (UINT y = 0; y < height; ++y) {
        // Maps pixel centre to pixel centre. From 4 pixels to 8 the scale is 0.5: output 0 lands
        // on -0.25, clamped to 0 below, and output 1 on 0.25, three parts pixel 0 and one part
        // pixel 1.
        const float sy = (static_cast<float>(y) + 0.5f) * scaleY - 0.5f;
        for (UINT x = 0; x < width; ++x) {
            const float sx = (static_cast<float>(x) + 0.5f) * scaleX - 0.5f;
            D3DCOLOR& pixel = out.pixels[static_cast<size_t>(y) * width + x];
            if (kind == D3DX_FILTER_POINT) {
                // Without the - 0.5, cutting off the fraction gives the pixel that contains the
                // point: from 4 pixels to 2, outputs 0 and 1 take pixels 1 and 3.
                const UINT px = std::min(areaWidth - 1, static_cast<UINT>((static_cast<float>(x) + 0.5f) * scaleX));
                const UINT py = std::min(areaHeight - 1, static_cast<UINT>((static_cast<float>(y) + 0.5f) * scaleY));
                pixel = at(px, py);
                continue;
            }
            const float cx = std::clamp(sx, 0.0f, static_cast<float>(areaWidth - 1));
            const float cy = std::clamp(sy, 0.0f, static_cast<float>(areaHeight - 1));
            const UINT x0 = static_cast<UINT>(cx);
            const UINT y0 = static_cast<UINT>(cy);
            // On the last pixel the right neighbour would lie outside the area, so the pixel is
            // paired with itself.
            const UINT x1 = std::min(x0 + 1, areaWidth - 1);
            const UINT y1 = std::min(y0 + 1, areaHeight - 1);
            const float tx = cx - static_cast<float>(x0);
            const float ty = cy - static_cast<float>(y0);
            pixel = Lerp(Lerp(at(x0, y0), at(x1, y0), tx), Lerp(at(x0, y1), at(x1, y1), tx), ty);
        }
    }
    return out;
}

// Needs at least one pixel. A 1 x 1 picture stays 1 x 1, so a loop over mip levels needs its own
// end.
void HalveImage(ArgbImage* image)
{
    const UINT width = image->width;
    const UINT height = image->height;
    const UINT halfWidth = std::max(1u, width / 2);
    const UINT halfHeight = std::max(1u, height / 2);
    // Each pixel is written at or before the first of the pixels it is made
    // from, and after every pixel an earlier one was made from: halving in
    // place reads no pixel it has overwritten.
    std::vector<D3DCOLOR>& pixels = image->pixels;
    for (UINT y = 0; y < halfHeight; ++y) {
        const UINT y0 = std::min(y * 2, height - 1);
        const UINT y1 = std::min(y * 2 + 1, height - 1);
        for (UINT x = 0; x < halfWidth; ++x) {
            // A side of 1 uses its only pixel twice. With a larger odd side the last column or row
            // is left out: 5 pixels become 2, made from 0, 1 and 2, 3.
            const UINT x0 = std::min(x * 2, width - 1);
            const UINT x1 = std::min(x * 2 + 1, width - 1);
            const D3DCOLOR corners[4] = {pixels[static_cast<size_t>(y0) * width + x0],
                                         pixels[static_cast<size_t>(y0) * width + x1],
                                         pixels[static_cast<size_t>(y1) * width + x0],
                                         pixels[static_cast<size_t>(y1) * width + x1]};
            D3DCOLOR mean = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // Starting at 2 rounds the division by 4 to nearest: 1, 2, 2, 2 add up to 9 and
                // give 2. The largest sum, 1022, still gives 255.
                D3DCOLOR sum = 2;
                for (D3DCOLOR corner : corners)
                    sum += Channel(corner, shift);
                mean |= (sum / 4) << shift;
            }
            pixels[static_cast<size_t>(y) * halfWidth + x] = mean;
        }
    }
    pixels.resize(static_cast<size_t>(halfWidth) * halfHeight);
    image->width = halfWidth;
    image->height = halfHeight;
}

void ApplyColorKey(ArgbImage* image, D3DCOLOR key)
{
    // Key 0 means no colour key.
    if (key == 0)
        return;
    // Alpha takes part in the comparison: key 0xFF000000 clears opaque black but leaves
    // half-transparent black alone.
    std::replace(image->pixels.begin(), image->pixels.end(), key, D3DCOLOR{0});
}

} // namespace platform::d3dx9
