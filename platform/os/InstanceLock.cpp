/*
 * Takes a non-blocking exclusive flock and keeps the descriptor open for the object's lifetime,
 * since closing it releases the lock; the file itself stays on disk.
 */
#include "platform/os/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os/Files.h"

namespace platform {

InstanceLock::InstanceLock(const std::string& path)
{
    CreateFolders(ParentFolder(path));
    // O_CLOEXEC keeps a program started from this one from inheriting the descriptor and holding
    // the lock on.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_failure = std::string("cannot open: ") + std::strerror(errno);
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            m_heldElsewhere = true;
        else
            m_failure = std::string("cannot lock: ") + std::strerror(errno);
        close(fd);
        return;
    }
    m_fd = fd;
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        close(m_fd);
}

} // namespace platform
