// One running copy of the game per user: an exclusive lock on a file that
// the system releases when the process ends, however it ends.
#pragma once

#include <string>

namespace platform {

class InstanceLock {
public:
    // Tries to take the lock on the file (created when missing).
    explicit InstanceLock(const std::string& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace platform
