/*
 * Turns the sharding options into a ShardPlan and carries that plan out. readShardPlan reads the
 * options and rejects bad values and combinations, shardFilesKeptFromOutputs names the files the
 * plan lays claim to, and reconcileAsPlanned takes one of three paths: all trees, one shard's
 * range, or the stored results of a merge. Shards and merges compute the fingerprint and the work
 * per tree in the same way, which lets a merge check the folders against its own input.
 */
#include "cli/sharded_run.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include "base/Failure.h"
#include "cli/options.h"
#include "io/listed_path.h"
#include "shards/run_fingerprint.h"
#include "shards/shard_file.h"
#include "shards/shard_work.h"

namespace {

// "K/N" with 1 ≤ K ≤ N, in plain digits.
ShardChoice readShardChoice(const Argument& argument)
{
    const std::string& text = argument.value;
    const size_t slash = text.find('/');
    ShardChoice choice;
    // The number must fill its whole part, so "2x/4" and "/4" fail, as does a value too large for
    // int. A minus sign is accepted here, and "-1/4" is turned down by the range check below.
    auto number = [&](size_t from, size_t to, int& value) {
        const auto [end, error] = std::from_chars(text.data() + from, text.data() + to, value);
        return error == std::errc() && end == text.data() + to && from < to && text[from] != '+';
    };
    if (slash == std::string::npos || !number(0, slash, choice.index) ||
        !number(slash + 1, text.size(), choice.count) || choice.index < 1 || choice.index > choice.count)
        invalidValue(argument);
    return choice;
}

bool isFolder(const std::string& path)
{
    // With an error code the call does not throw for a path that is missing or cannot be read; the
    // answer is then false.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// One folder a line, trailing blanks ignored; a relative folder is found as a
// families file's paths are.
std::vector<std::string> foldersOfFile(const std::string& name)
{
    // Tested first because some systems open a folder as a stream without error, and it would then
    // pass for an empty list.
    if (isFolder(name)) fail("merge list " + name + " is a folder, not a file of folders");
    std::ifstream in(name);
    if (!in) fail("merge list " + name + " not found");
    std::vector<std::string> folders;
    for (std::string line; std::getline(in, line);) {
        // On a blank line nothing is found, npos + 1 wraps to 0 and the whole line is erased.
        // Dropping "\r" admits files with Windows line ends.
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (line.empty()) continue;
        const ListedPath found = findListedPath(name, line);
        if (!found.elsewhere.empty()) fail(notFoundText("shard folder", found.path, found.elsewhere));
        folders.push_back(found.path);
    }
    return folders;
}

}  // namespace

ShardPlan readShardPlan(OptionTable& options, bool seedGiven)
{
    ShardPlan plan;
    if (Argument* argument = options.lookup("--shard")) plan.shard = readShardChoice(*argument);
    if (Argument* argument = options.lookup("--shard-dir")) argument->convert(plan.shardFolder.emplace());
    Argument* list = options.lookup("--merge");
    Argument* listFile = options.lookup("--merge-list");
    if (list && listFile) fail("options --merge and --merge-list cannot be used together");
    if (list) plan.mergeFolders = splitAt(list->value, ',');
    if (listFile && listFile->value.empty()) fail("option --merge-list needs a file name");
    if (listFile) {
        plan.mergeList = listFile->value;
        plan.mergeFolders = foldersOfFile(listFile->value);
    }
    plan.merging = list || listFile;
    for (const std::string& folder : plan.mergeFolders) {
        if (folder.empty()) fail("option " + std::string(list ? "--merge" : "--merge-list") + " names an empty folder");
        std::error_code error;
        // Only an existing path that is no folder is rejected here; a missing one passes this
        // check.
        if (std::filesystem::exists(folder, error) && !isFolder(folder))
            fail("shard folder " + folder + " is not a folder");
    }
    if (plan.shardFolder && !plan.shard) fail("option --shard-dir requires --shard");
    if (plan.shard && plan.merging) fail("options --shard and --merge cannot be used together");
    // Shards started at different times must not take their seeds from the clock.
    if ((plan.shard || plan.merging) && !seedGiven)
        fail(std::string("option ") + (plan.shard ? "--shard" : "--merge") + " requires --seed");
    return plan;
}

std::vector<NamedFile> shardFilesKeptFromOutputs(const ShardPlan& plan)
{
    std::vector<NamedFile> files;
    if (plan.mergeList) files.push_back({*plan.mergeList});
    for (const std::string& folder : plan.mergeFolders) files.push_back({shardFileName(folder)});
    // Both the finished and the partial file name are claimed, so neither can be named as an
    // output.
    if (plan.shardFolder)
        for (const std::string& name : {shardFileName(*plan.shardFolder), partialShardFileName(*plan.shardFolder)})
            files.push_back({name});
    return files;
}

// A merge needs folders: without them the code would go on to the shard's path and read
// plan.shard, which a merge leaves unset. The writer may be null; the shard is then reconciled
// without being described to one.
size_t reconcileAsPlanned(Run& run, const TreeSet& trees, const RunSettings& settings, unsigned int seed,
                        const ShardPlan& plan, ShardWriter* writer, ShardFolders* folders)
{
    if (plan.reconcilesAll()) {
        run.reconcileAll();
        return trees.geneTrees.size();
    }
    // Must come before preparedSpecies() and plan() are asked for below.
    run.prepareTrees();
    const std::string fingerprint = runFingerprint(trees, settings, seed);
    const std::vector<uint64_t> work = tableCells(trees);
    if (folders) {
        folders->use(run.preparedSpecies(), settings);
        // The folders are checked before any stored result is used.
        folders->check(fingerprint, work);
        run.reconcileWithStoredResults(*folders);
        return trees.geneTrees.size();
    }
    const TreeRange range = shardTrees(work, *plan.shard);
    RunPlan shardPlan = run.plan(range.first, range.last);
    // startOf is read here because the next line moves shardPlan away.
    if (writer) writer->describe(fingerprint, *plan.shard, range, shardPlan.startOf(range.first));
    run.reconcileTrees(std::move(shardPlan));
    // The range excludes its last index: 10 to 25 stands for 15 trees.
    return range.last - range.first;
}
