/*
 * Stubs: starting up reports success and shutting down does nothing.
 */
#include "platform/win32/Com.h"

HRESULT CoInitialize(LPVOID) { return S_OK; }
void CoUninitialize() {}
