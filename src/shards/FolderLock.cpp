/*
 * Opens or creates the lock file and tries the flock without waiting; the open descriptor holds
 * the lock until the destructor closes it.
 */
#include "shards/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "base/Failure.h"

FolderLock::FolderLock(const std::string& folder)
{
    const std::string name = folder + "/shard.lock";
    fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fail("shard folder " + folder + " cannot be locked: " + std::strerror(errno));
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    // errno is saved because close may overwrite it.
    const int error = errno;
    close(fd);
    fd = -1;
    if (error == EWOULDBLOCK) fail("shard folder " + folder + " is in use by another run");
    fail("shard folder " + folder + " cannot be locked: " + std::strerror(error));
}

FolderLock::~FolderLock()
{
    if (fd >= 0) close(fd);
}
