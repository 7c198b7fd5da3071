// The files of the machine-readable outputs a run is asked for; each is
// written only when named.
#pragma once

#include <optional>
#include <string>

struct OutputFileNames {
    std::optional<std::string> recPhyloXml, events, transfers, speciesCounts, svg, familyTable;
    // Of the optimal reconciliations: the event supports, the samples, the median.
    std::optional<std::string> support, samples, median;
    // The run as one page, and a folder of one picture per family.
    std::optional<std::string> html, svgDir;

    bool exploresSpace() const { return support || samples || median; }
};
