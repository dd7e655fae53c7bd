/*
 * Plays nothing and leaves *sound unwritten, yet returns 0, which counts as success.
 */
#include "script/pending/EngineLibrary.h"

#include "shell/NotBuilt.h"

HRESULT PlaySoundFile(const char*, LONG, DSSound**, DWORD, float)
{
    LogNotImplemented("PlaySoundFile");
    return 0;
}
