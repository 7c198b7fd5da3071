// The files of the machine-readable outputs a run is asked for; each is
// written only when named.
#pragma once

#include <optional>
#include <string>

struct OutputFileNames {
    std::optional<std::string> recPhyloXml, events, transfers, speciesCounts, svg, familyTable;
};
