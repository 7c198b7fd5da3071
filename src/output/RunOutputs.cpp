/*
 * Joins the report, the output files and the progress line behind the events of a run.
 * speciesPrepared must come first, since it creates the report and keeps the tree that start hands
 * to the files; start must precede consume and skipped, which use the progress line. For each tree
 * the progress line is removed before other text appears and redrawn last, once the writes are
 * checked.
 */
#include "output/RunOutputs.h"

#include "base/Failure.h"
#include "output/svg/FamilyChoice.h"
#include "output/svg/picture_family.h"

RunOutputs::RunOutputs(const RunSettings& settings, std::ostream& report, ReconciliationOutputs& files,
                       std::function<void()> emptyFiles)
    : settings(settings), reportStream(report), files(files), emptyFiles(std::move(emptyFiles))
{
}

void RunOutputs::speciesPrepared(const SpeciesTree& speciesTree)
{
    species = &speciesTree;
    report.emplace(settings, reportStream, speciesTree);
}

void RunOutputs::start(const TreeSet& trees, size_t count)
{
    // Checked before any file is emptied, so that a refusal here leaves the files of an earlier
    // run as they were.
    const std::string missing = files.checkTrees(settings, trees);
    if (!missing.empty()) fail(missing);
    // A number that is also a family's name means that family.
    RunSettings filesSettings = settings;
    pictureFamily = filesSettings.svgFamily = pictureChoice(settings.svgFamily, trees);
    filesSettings.svgFamilies = FamilyChoice::resolved(settings.svgFamilies, trees);
    filesSettings.htmlFamilies = FamilyChoice::resolved(settings.htmlFamilies, trees);
    // Every option is checked and every tree read and mapped: the run starts.
    if (emptyFiles) emptyFiles();
    files.emptyFiles();
    if (files.any()) files.start(*species, filesSettings);
    progress.emplace(count, settings.quiet);
}

void RunOutputs::prepare(TreeResult& result) const { report->prepare(result); }

void RunOutputs::consume(TreeResult& result)
{
    // In summary mode write prints nothing per tree, so the progress line can stay.
    if (!settings.summary) progress->erase();
    report->write(result);
    ++reconciledTrees;
    if (files.any()) files.add(result.reconciliation);
    checkWrites();
    progress->treeDone();
}

void RunOutputs::skipped(const GeneTree& tree, int number, const std::string& reason)
{
    progress->erase();
    const bool pictured = isChosenTree(pictureFamily, tree.family, number);
    warn((tree.family.empty() ? "gene tree " + std::to_string(number) : "family " + tree.family) +
         " skipped: " + reason + (pictured ? " (the picture, which --svg-family gives to it, draws no gene tree)" : ""));
    if (files.any()) files.addSkipped(tree, number, reason);
    ++skippedTrees;
    checkWrites();
    progress->treeDone();
}

void RunOutputs::checkWrites(bool flushBlocks)
{
    // An empty reportWriteError switches off the check of the report stream; the files are checked
    // either way.
    if (!reportWriteError.empty()) {
        if (flushBlocks) reportStream.flush();
        if (reportStream.fail()) fail(reportWriteError);
    }
    files.checkWrites(flushBlocks);
}

void RunOutputs::finish()
{
    // The last blocks too: a file that cannot take them ends the run as early.
    checkWrites(true);
    // Destroying the progress line also erases it, which must happen before the report prints its
    // totals.
    progress.reset();
    report->finish();
    if (files.any()) files.finish();
}

void RunOutputs::finishEarly()
{
    progress.reset();
    files.finishEarly();
}
