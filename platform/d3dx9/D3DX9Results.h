// Result codes of D3DX.
#pragma once

#include "platform/win32/Types.h"

constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59);
