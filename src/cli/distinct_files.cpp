#include "cli/distinct_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <system_error>

#include "base/Failure.h"

namespace {

// What a name reaches: an existing file by its device and inode, a file yet
// to be created by its folder's device and inode and its own name.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string created;  // the name in the folder, for a file that does not exist yet

    bool operator==(const Identity&) const = default;
};

std::string displayName(const NamedFile& file)
{
    if (!file.name.empty()) return file.name;
    return file.fd == 0 ? "standard input" : "standard output";
}

// Nothing for what may be shared: streams and devices that are not regular
// files, and names that cannot be resolved.
std::optional<Identity> identityOf(const NamedFile& file)
{
    struct stat info {};
    const bool found = file.name.empty() ? fstat(file.fd, &info) == 0 : stat(file.name.c_str(), &info) == 0;
    if (found) {
        if (!S_ISREG(info.st_mode)) return std::nullopt;
        return Identity{info.st_dev, info.st_ino, ""};
    }
    if (file.name.empty()) return std::nullopt;
    const size_t slash = file.name.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : file.name.substr(0, slash + 1);
    const std::string entry = slash == std::string::npos ? file.name : file.name.substr(slash + 1);
    if (entry.empty() || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return Identity{info.st_dev, info.st_ino, entry};
}

}  // namespace

void checkDistinctFiles(const NamedFile& input, const std::vector<NamedFile>& outputs)
{
    const std::optional<Identity> read = identityOf(input);
    std::vector<std::pair<const NamedFile*, Identity>> written;
    for (const NamedFile& output : outputs) {
        const std::optional<Identity> identity = identityOf(output);
        if (!identity) continue;
        if (read && *identity == *read)
            fail("output file " + displayName(output) + " is the input file " + displayName(input));
        for (const auto& [earlier, earlierIdentity] : written)
            if (earlierIdentity == *identity)
                fail("output files " + displayName(*earlier) + " and " + displayName(output) + " are the same file");
        written.emplace_back(&output, *identity);
    }
}

void checkFolderHoldsNoInput(const std::string& folder, const std::string& ending, const std::vector<NamedFile>& inputs)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return;
    std::map<std::pair<dev_t, ino_t>, std::string> files;
    for (const auto& entry : entries) {
        const std::string name = entry.path().string();
        if (!name.ends_with(ending)) continue;
        const std::optional<Identity> identity = identityOf(NamedFile{name});
        if (identity && identity->created.empty()) files.emplace(std::pair{identity->device, identity->inode}, name);
    }
    for (const NamedFile& input : inputs) {
        const std::optional<Identity> identity = identityOf(input);
        if (!identity || !identity->created.empty()) continue;
        const auto found = files.find({identity->device, identity->inode});
        if (found != files.end()) fail("output file " + found->second + " is the input file " + displayName(input));
    }
}
