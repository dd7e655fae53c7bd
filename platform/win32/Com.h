// COM start and end. Nothing here hosts COM objects; the calls remain so that
// start-up and shutdown keep their order.
#pragma once

#include "platform/win32/Types.h"

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
