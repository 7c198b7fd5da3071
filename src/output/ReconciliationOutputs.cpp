/*
 * Owns the output files of a run and passes each event of the run to one writer per file. The
 * constructor opens the files, start builds the species arrays, context and tallies and then the
 * writers that refer to them, and add and addSkipped may follow only after that. Writers append to
 * their file's text buffer; checkWrites, finish and close are where text is pushed out or a failed
 * stream ends the run.
 */
#include "output/ReconciliationOutputs.h"

#include <filesystem>
#include <system_error>

#include "base/Failure.h"
#include "output/empty_file.h"
#include "output/output_kinds.h"

ReconciliationOutputs::File::File(const OutputKind& kind, const std::string& name) : kind(kind), name(name)
{
    if (kind.isFolder()) {
        std::error_code error;
        std::filesystem::create_directories(name, error);
        if (error || !std::filesystem::is_directory(name)) fail("Output folder " + name + " not created");
        return;
    }
    stream.open(name, keepingOutputMode);
    if (!stream) fail("Output file " + name + " not created");
}

ReconciliationOutputs::ReconciliationOutputs(const OutputFileNames& names, bool familiesRun, RunDescription run)
    : familiesRun(familiesRun), exploresSpace(names.exploresSpace()), run(std::move(run))
{
    // names.files runs parallel to outputKinds(): entry i holds the file name for kind i, or
    // nothing when that output is not wanted.
    for (size_t i = 0; i < outputKinds().size(); ++i)
        if (names.files[i]) files.push_back(std::make_unique<File>(outputKinds()[i], *names.files[i]));
}

std::string ReconciliationOutputs::checkTrees(const RunSettings& settings, const TreeSet& trees) const
{
    for (const auto& file : files) {
        if (!file->kind.checkTrees) continue;
        std::string why = file->kind.checkTrees(settings, trees);
        if (!why.empty()) return why;
    }
    return "";
}

void ReconciliationOutputs::emptyFiles()
{
    for (const auto& file : files)
        if (!file->kind.isFolder()) emptyRegularFile(file->name);
}

void ReconciliationOutputs::start(const SpeciesTree& tree, const RunSettings& settings)
{
    species = std::make_unique<OutputSpecies>(tree);
    if (!species->sharedNames.empty()) {
        std::string list;
        for (const std::string& name : species->sharedNames) list += (list.empty() ? "\"" : ", \"") + name + "\"";
        warn("several species nodes are named " + list +
             "; the output files call the second of them NAME#2, the third NAME#3, and so on");
    }
    // Copied into a member because the context keeps a reference to it for the writers, while the
    // caller's settings may be gone once start returns.
    runSettings = settings;
    context = std::make_unique<OutputContext>(OutputContext{*species, runSettings, familiesRun, exploresSpace, run});
    tallies = std::make_unique<OutputTallies>(*species);
    for (const auto& file : files) {
        file->writer = file->kind.isFolder() ? file->kind.makeFolderWriter(*context, *tallies, file->name)
                                             : file->kind.makeWriter(*context, *tallies);
        file->writer->start(file->out);
    }
}

void ReconciliationOutputs::add(const TreeReconciliation& tree)
{
    layout.assign(tree.nodes);
    for (const auto& file : files) file->writer->add(tree, layout, file->out);
    // Comes after the writers, so a writer that reads the counts inside its own add sees the trees
    // before this one, not this one.
    tallies->add(tree);
}

void ReconciliationOutputs::addSkipped(const GeneTree& tree, int number, const std::string& reason)
{
    for (const auto& file : files) file->writer->addSkipped(tree, number, reason, file->out);
}

void ReconciliationOutputs::checkWrites(bool flushBlocks)
{
    for (const auto& file : files) {
        // Without flushBlocks, only failures of blocks already handed to the stream can show up
        // here.
        if (flushBlocks) file->out.flush();
        if (file->stream.fail()) fail(std::string("cannot write ") + file->kind.content + " to " + file->name);
    }
}

void ReconciliationOutputs::finish()
{
    for (const auto& file : files) file->writer->finish(file->out);
    flushAll();
}

void ReconciliationOutputs::finishEarly()
{
    // Before start there is nothing to end. If start itself failed partway, the check below passes
    // over the files that have no writer yet.
    if (!species) return;
    for (const auto& file : files)
        if (file->writer) file->writer->finishEarly(file->out);
    flushAll();
}

void ReconciliationOutputs::flushAll()
{
    for (const auto& file : files) file->out.flush();
}

void ReconciliationOutputs::close()
{
    for (const auto& file : files) {
        // A folder's stream was never opened; closing it would set its fail bit and be taken for a
        // write error.
        if (file->kind.isFolder()) continue;
        // Closing writes what the stream still buffers, so an error such as a full disk may first
        // appear here.
        file->stream.close();
        if (file->stream.fail()) fail(std::string("cannot write ") + file->kind.content + " to " + file->name);
    }
}
