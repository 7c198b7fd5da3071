/*
 * Settles which of two places a listed path means by asking the file system, and words the message
 * for a file found in neither.
 */
#include "io/listed_path.h"

#include <filesystem>
#include <system_error>

namespace {

bool exists(const std::string& path)
{
    // With an error code the query doesn't throw; a failed one counts as not existing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

ListedPath findListedPath(const std::string& listFile, const std::string& listed)
{
    const size_t slash = listFile.rfind('/');
    if (listed.empty() || listed[0] == '/' || slash == std::string::npos || exists(listed))
        return {listed, ""};
    // The slash is kept: "data/fam.txt" listing "a.nwk" gives "data/a.nwk".
    const std::string besideList = listFile.substr(0, slash + 1) + listed;
    if (exists(besideList)) return {besideList, ""};
    return {listed, besideList};
}

std::string notFoundText(const std::string& what, const std::string& path, const std::string& elsewhere)
{
    if (elsewhere.empty()) return what + " " + path + " not found";
    return what + " " + path + " not found, neither from the working folder nor as " + elsewhere;
}
