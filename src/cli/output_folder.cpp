/*
 * Gives outputs without a file of their own a path under one folder, and makes that folder.
 * Placing only changes names in the request; create alone touches the disk.
 */
#include "cli/output_folder.h"

#include <filesystem>
#include <system_error>

#include "base/Failure.h"
#include "cli/options.h"
#include "output/output_kinds.h"

std::string OutputFolder::file(const std::string& name) const
{
    // The path must not be empty, which readOutputFolder ensures. "out" and "out/" both give
    // "out/report.txt".
    return path.back() == '/' ? path + name : path + "/" + name;
}

void OutputFolder::place(OptionTable& options, OutputFileNames& names) const
{
    const std::vector<OutputKind>& kinds = outputKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        std::optional<std::string>& name = names.files[i];
        // A costly output whose option came without a value has a name that is present but empty,
        // so it counts as asked and gets the folder's file. With no name and no asking option it
        // stays absent.
        const bool asked = !kinds[i].costly || name || (kinds[i].askedBy && options.lookup(kinds[i].askedBy));
        if (asked && (!name || name->empty())) name = file(kinds[i].folderName);
    }
}

void OutputFolder::place(bool& named, std::string& name, const char* folderName) const
{
    // An option given without a value arrives as named but empty, and is placed like one not
    // given.
    if (named && !name.empty()) return;
    named = true;
    name = file(folderName);
}

void OutputFolder::create() const
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_directory(status)) fail("output folder " + path + " is not a folder");
        return;
    }
    std::filesystem::create_directories(path, error);
    if (error) fail("output folder " + path + " not created: " + error.message());
}

std::optional<OutputFolder> readOutputFolder(OptionTable& options)
{
    Argument* argument = options.lookup("--outdir");
    if (!argument) return std::nullopt;
    if (argument->value.empty()) invalidValue(*argument);
    return OutputFolder(argument->value);
}
