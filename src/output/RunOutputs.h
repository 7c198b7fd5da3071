// Everything a run writes about its gene trees, as they arrive in input
// order: the text report, the machine-readable files, and the progress line
// on a terminal, which is erased before the report writes to it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "base/RunSettings.h"
#include "output/ProgressLine.h"
#include "output/ReconciliationOutputs.h"
#include "output/ReportWriter.h"
#include "reconcile/ReconciliationConsumer.h"

class RunOutputs : public ReconciliationConsumer {
public:
    // The files must be open already; nothing is written before start,
    // which first calls emptyFiles (of the report's file, say) and
    // files.emptyFiles.
    RunOutputs(const RunSettings& settings, std::ostream& report, ReconciliationOutputs& files,
               std::function<void()> emptyFiles = {});

    // After each tree the run ends with this error once the report's stream
    // has failed; never checked when empty (a report thrown away).
    void checkReportWrites(std::string error) { reportWriteError = std::move(error); }

    void speciesPrepared(const SpeciesTree& species) override;
    void start(const TreeSet& trees, size_t count) override;
    void prepare(TreeResult& result) const override;
    void consume(TreeResult& result) override;
    // Warns of the skipped tree, which has a row in the family table only.
    void skipped(const GeneTree& tree, int number, const std::string& reason) override;
    void finish() override;
    // When the run ends with a failure: the files keep the trees the report holds.
    void finishEarly();
    // The totals of the trees so far (see ReportWriter::totals).
    std::array<long long, 4> totals() const { return report ? report->totals() : std::array<long long, 4>{}; }
    // The trees handed in so far, and those of them that were skipped.
    size_t treesHandled() const { return reconciledTrees + skippedTrees; }
    size_t treesSkipped() const { return skippedTrees; }

private:
    const RunSettings& settings;
    std::ostream& reportStream;
    ReconciliationOutputs& files;
    std::function<void()> emptyFiles;
    const SpeciesTree* species = nullptr;
    std::optional<ReportWriter> report;
    std::optional<ProgressLine> progress;
    // A write that failed ends the run after the tree it failed in: every
    // file then holds the trees handed to the report's stream. flushBlocks
    // first writes out what the streams hold.
    void checkWrites(bool flushBlocks = false);

    std::string reportWriteError;
    std::string pictureFamily;  // --svg-family as pictureChoice reads it
    size_t reconciledTrees = 0, skippedTrees = 0;
};
