// An exclusive lock on a shard's folder for as long as the shard runs, so
// that two shards never write into one folder at once. It is an flock on the
// file "shard.lock" in the folder, which stays there; the lock goes with the
// process, however it ends.
#pragma once

#include <string>

class FolderLock {
public:
    // Takes the lock at once or ends the run with an error.
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd = -1;
};
