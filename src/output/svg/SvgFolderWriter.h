// A picture per family (--svg-dir): FOLDER/NAME.svg, each the picture of
// that family alone, written as its tree arrives, for the families chosen
// (--svg-families, all by default). Names are made safe as file names.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "output/OutputWriter.h"
#include "output/SpeciesCounts.h"
#include "output/svg/FamilyChoice.h"

class SvgFolderWriter : public OutputWriter {
public:
    // The folder exists already.
    SvgFolderWriter(const OutputContext& context, std::string folder, FamilyChoice choice);

    void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) override;
    void addSkipped(const GeneTree& tree, int number, const std::string& reason, TextOutput& out) override;
    // Warns of the chosen names no family had.
    void finish(TextOutput& out) override;

private:
    std::string fileName(const std::string& label);

    const OutputSpecies& species;
    std::string folder;
    FamilyChoice choice;
    std::vector<std::string> labels;  // of every tree, in input order
    std::map<std::string, int> taken;  // file names given, in lower case (folders may ignore case)
    const SpeciesCounts noCounts;      // a picture of one family counts its own
};

// A family's name as a file name: letters, digits, '.', '-' and '_' kept,
// every other byte '_', never empty nor starting with '.'.
std::string safeFileName(const std::string& name);
