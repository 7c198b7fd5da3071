// The files of the machine-readable outputs a run is asked for; each is
// written only when named.
#pragma once

#include <optional>
#include <string>

struct OutputFileNames {
    std::optional<std::string> recPhyloXml, events, transfers, speciesCounts, svg, familyTable;
    // Of the optimal reconciliations: the event supports, the samples, the median.
    std::optional<std::string> support, samples, median;
    // Of the gene families: the relations of their genes (which need the
    // events' supports), their orthogroups, their histories per species,
    // their copies per species, and the reconciled gene trees.
    std::optional<std::string> orthology, orthogroups, familySpecies, copies, nhx;

    bool exploresSpace() const { return support || samples || median; }
    bool needsSupports() const { return support || orthology; }
};
