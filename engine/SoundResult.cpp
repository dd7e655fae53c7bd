/*
 * Maps result codes to their symbolic names for log lines. The strings are literals, so callers
 * need not free them, and a code not listed gives "Unknown" rather than null.
 */
#include "engine/SoundResult.h"

#include "platform/dsound/DSound.h"

const char* SoundResultName(HRESULT result)
{
    switch (result) {
    case DS_OK:
        return "S_OK";
    case S_FALSE:
        return "S_FALSE";
    case E_FAIL:
        return "E_FAIL";
    case E_INVALIDARG:
        return "E_INVALIDARG";
    case E_OUTOFMEMORY:
        return "E_OUTOFMEMORY";
    case E_NOTIMPL:
        return "E_NOTIMPL";
    case E_POINTER:
        return "E_POINTER";
    // DirectSound defines this as another name for E_NOINTERFACE, hence the general name in the
    // log; a second case for the same value would not compile.
    case DSERR_NOINTERFACE:
        return "E_NOINTERFACE";
    case DSERR_ALLOCATED:
        return "DSERR_ALLOCATED";
    case DSERR_CONTROLUNAVAIL:
        return "DSERR_CONTROLUNAVAIL";
    case DSERR_INVALIDCALL:
        return "DSERR_INVALIDCALL";
    case DSERR_BADFORMAT:
        return "DSERR_BADFORMAT";
    case DSERR_NODRIVER:
        return "DSERR_NODRIVER";
    default:
        return "Unknown";
    }
}
