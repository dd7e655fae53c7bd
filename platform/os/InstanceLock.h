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
    // Not held because a running process holds it: the game runs already.
    bool IsHeldElsewhere() const { return m_heldElsewhere; }
    // Not held for any other reason: what failed and the system's error.
    const std::string& Failure() const { return m_failure; }

private:
    int m_fd = -1;
    bool m_heldElsewhere = false;
    std::string m_failure;
};

} // namespace platform
