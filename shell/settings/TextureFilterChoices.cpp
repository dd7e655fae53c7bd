/*
 * Lists the texture filters a device can use, as codes that index the table of display names. The
 * codes come out in ascending order, and the list is empty if the device reports none of the
 * needed capabilities.
 */
#include "shell/settings/TextureFilterChoices.h"

namespace {

const char* const kNames[] = {"なし", "線形", "異方性(x2)", "異方性(x4)", "異方性(x8)", "異方性(x16)"};
constexpr int kCount = sizeof kNames / sizeof kNames[0];

} // namespace

std::vector<int> TextureFilterChoices(const D3DCAPS9& caps, bool magnification)
{
    const DWORD point = magnification ? D3DPTFILTERCAPS_MAGFPOINT : D3DPTFILTERCAPS_MINFPOINT;
    const DWORD linear = magnification ? D3DPTFILTERCAPS_MAGFLINEAR : D3DPTFILTERCAPS_MINFLINEAR;
    const DWORD anisotropic = magnification ? D3DPTFILTERCAPS_MAGFANISOTROPIC : D3DPTFILTERCAPS_MINFANISOTROPIC;
    std::vector<int> choices;
    for (int code = 0; code < kCount; ++code) {
        const DWORD needed = code == 0 ? point : code == 1 ? linear : anisotropic;
        if ((caps.TextureFilterCaps & needed) == 0)
            continue;
        // Code 2 needs an anisotropy of 2 and code 5 needs 16. With a device maximum of 8, codes 2
        // to 4 pass and 5 is left out.
        if (code >= 2 && (DWORD{1} << (code - 1)) > caps.MaxAnisotropy)
            continue;
        choices.push_back(code);
    }
    return choices;
}

const char* TextureFilterName(int code) { return code >= 0 && code < kCount ? kNames[code] : ""; }
