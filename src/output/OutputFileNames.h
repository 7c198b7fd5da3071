// The files of the machine-readable outputs a run is asked for, by position
// in the list of outputs (output_kinds.h); each is written only when named.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct OutputKind;

class OutputFileNames {
public:
    OutputFileNames();

    // The file of the output of option ("--events"), if named.
    const std::optional<std::string>& of(std::string_view option) const;
    std::optional<std::string>& of(std::string_view option);
    // Whether an output of the optimal reconciliations is named.
    bool exploresSpace() const;
    // Whether an output that reads the events' supports is named.
    bool needsSupports() const;

    std::vector<std::optional<std::string>> files;

private:
    // Whether the output of a named file has property.
    bool anyNamed(bool OutputKind::*property) const;
};
