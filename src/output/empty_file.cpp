/*
 * Cuts an existing regular file to zero bytes, and calls fail with the system's message when that
 * goes wrong.
 */
#include "output/empty_file.h"

#include <filesystem>
#include <system_error>

#include "base/Failure.h"

void emptyRegularFile(const std::string& name)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error)) return;
    std::filesystem::resize_file(name, 0, error);
    if (error) fail("cannot empty " + name + ": " + error.message());
}
