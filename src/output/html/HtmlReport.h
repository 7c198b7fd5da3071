// The run as one page (--html): a self-contained HTML file with the run's
// record, the summary picture, the family table (sortable, filtered by
// name), the picture of each chosen family (shown when its row is clicked,
// or named by the address, FILE#family=NAME), the events per species and
// the most frequent transfers. Written at the end of the run, also after an
// early one, from what the trees gave in input order, so it is the same for
// every number of threads.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "output/OutputWriter.h"
#include "output/SpeciesCounts.h"
#include "output/svg/FamilyChoice.h"
#include "output/svg/SvgGeneTree.h"
#include "output/svg/SvgPicture.h"
#include "output/svg/TransferPairCounts.h"

// Lines of the run's record the page shows as they are: a name and its value.
using RecordLines = std::vector<std::pair<std::string, std::string>>;

class HtmlReport : public OutputWriter {
public:
    // counts are the events summed per species node over every tree added.
    HtmlReport(const OutputContext& context, FamilyChoice choice, const SpeciesCounts& counts);

    void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) override;
    void addSkipped(const GeneTree& tree, int number, const std::string& reason, TextOutput& out) override;
    void finish(TextOutput& out) override;
    // The page of the trees so far, saying that the run ended early.
    void finishEarly(TextOutput& out) override;

private:
    void keepPicture(const TreeReconciliation& tree);
    void appendRecord(std::string& out) const;
    void appendFamilies(std::string& out) const;
    void appendSpecies(std::string& out) const;
    void appendTransfers(std::string& out) const;

    const OutputSpecies& species;
    const RunSettings& settings;
    FamilyChoice choice;
    RecordLines record;
    SvgPicture summary;
    const SpeciesCounts& counts;
    TransferPairCounts pairs;
    std::string rows;  // of the family table, in input order
    std::vector<std::string> labels, warnings;
    struct Pictured {
        std::string label;
        std::unique_ptr<SvgGeneTree> tree;
    };
    std::vector<Pictured> drawn;  // the families pictured, in input order
    bool endedEarly = false;
    long long reconciled = 0, skipped = 0, cost = 0, duplications = 0, transfers = 0, losses = 0;
};
