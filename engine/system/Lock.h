// Entering and leaving a critical section, and a guard that leaves it when
// its scope ends.
#pragma once

#include "platform/win32/Sync.h"

inline void Lock(CRITICAL_SECTION* section) { EnterCriticalSection(section); }
inline void Unlock(CRITICAL_SECTION* section) { LeaveCriticalSection(section); }

class ScopedLock {
public:
    explicit ScopedLock(CRITICAL_SECTION& section) : m_section(section) { Lock(&m_section); }
    ~ScopedLock() { Unlock(&m_section); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CRITICAL_SECTION& m_section;
};
