// Runs cut into shards and merged again write every output byte for byte as
// one process does, and a merge of shards that do not make one run is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace {

const std::vector<std::string> kSpecies{"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10"};

// A random gene tree over the species, in the input notation; with
// multifurcations some inner nodes get three children.
std::string randomGeneTree(std::mt19937& random, int leaves, bool multifurcations)
{
    // Builds the tree from the leaves up: parts holds the subtrees not yet joined, and each round
    // takes two or three out and puts their parent back, until one is left. Leaves must be at
    // least 1, since parts.front() needs an element.
    std::vector<std::string> parts;
    std::uniform_int_distribution<size_t> species(0, kSpecies.size() - 1);
    for (int i = 0; i < leaves; ++i) parts.push_back(kSpecies[species(random)]);
    while (parts.size() > 1) {
        // Three are joined in about one round of four, and not when just two parts are left.
        // Without multifurcations the condition stops before random() is called, so the same seed
        // gives other draws with them than without.
        const size_t joined = multifurcations && parts.size() > 2 && random() % 4 == 0 ? 3 : 2;
        std::string node = "(";
        for (size_t k = 0; k < joined; ++k) {
            const size_t pick = random() % parts.size();
            node += (k ? "," : "") + parts[pick];
            parts.erase(parts.begin() + static_cast<long>(pick));
        }
        parts.push_back(node + ")");
    }
    return parts.front() + ";";
}

// A species tree with branch lengths, and gene trees of 2 to 30 leaves,
// rooted or unrooted ("[&U]").
std::string randomInput(unsigned seed, int trees, bool unrooted, bool multifurcations)
{
    std::mt19937 random(seed);
    std::string text = "((((s1:1,s2:1):1,s3:2):1,(s4:2,s5:2):1):1,(((s6:1,s7:1):1,s8:2):1,(s9:2,s10:2):1):1);\n";
    for (int i = 0; i < trees; ++i) {
        const int leaves = 2 + static_cast<int>(random() % 29);
        // With unrooted set, every second tree gets the mark, starting with the second, so one
        // file mixes rooted and unrooted trees.
        text += (unrooted && i % 2 ? "[&U]" : "") + randomGeneTree(random, leaves, multifurcations) + "\n";
    }
    return text;
}

// These names have to match the paths in outputArgs: the merge test reads the files by this list,
// so an output left out here would be written but not compared.
const std::vector<std::string> kOutputs{"report.txt", "events.tsv", "transfers.tsv", "counts.tsv",
                                        "document.xml", "picture.svg", "families.tsv"};

std::vector<std::string> outputArgs(const std::string& folder)
{
    return {"-o", folder + "/report.txt", "--events", folder + "/events.tsv", "--transfers",
            folder + "/transfers.tsv", "--species-counts", folder + "/counts.tsv", "--recphyloxml",
            folder + "/document.xml", "--svg", folder + "/picture.svg", "--family-table", folder + "/families.tsv"};
}

std::vector<std::string> joined(std::vector<std::string> words, const std::vector<std::string>& more)
{
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// Standard output with the folder's name taken out and without the line of
// the elapsed time, the one thing a merge may write differently.
std::string comparable(std::string out, const std::string& folder)
{
    // The search starts anew after each replacement, so folder must not be empty or a part of
    // "FOLDER", or the loop would not end.
    for (size_t at; (at = out.find(folder)) != std::string::npos;) out.replace(at, folder.size(), "FOLDER");
    const size_t time = out.find("\ntime: ");
    // Cuts from the line break before "time: " up to the one that ends the line, which stays:
    // "a\ntime: 3\nb" becomes "a\nb". Starting at time + 1 skips the first break.
    if (time != std::string::npos) out.erase(time, out.find('\n', time + 1) - time);
    return out;
}

struct MergeCase {
    const char* name;
    // A word that starts with "@" names a file in the test's own folder, which does not exist yet
    // when the cases are listed.
    std::vector<std::string> input;  // the input options
    std::vector<std::string> settings;
    // Also the optimal reconciliations' files; the shards must explore them too.
    bool space = false;
};

const std::vector<std::string> kSpaceOutputs{"support.tsv", "median.tsv", "samples.tsv"};

// What a shard is given so that it explores what the merge writes.
const std::vector<std::string> kSpaceExplored{"--support", "/dev/null", "--median", "/dev/null",
                                              "--sample", "3", "--sample-file", "/dev/null"};

std::vector<std::string> spaceArgs(const std::string& folder)
{
    return {"--support", folder + "/support.tsv", "--median", folder + "/median.tsv", "--sample", "3",
            "--sample-file", folder + "/samples.tsv"};
}

class ShardMerge : public testing::TestWithParam<MergeCase> {
protected:
    void SetUp() override
    {
        dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    std::string dir;
};

// One process writes the reference into whole. Then, for each number of shards, the shards run one
// after another into folders of their own, and a merge of these writes the same outputs into
// another folder.
TEST_P(ShardMerge, EqualsOneRunForEveryNumberOfShards)
{
    const MergeCase& test = GetParam();
    std::vector<std::string> input;
    for (const std::string& word : test.input) input.push_back(word.rfind("@", 0) == 0 ? dir + "/" + word.substr(1) : word);
    // The file's name chooses its trees: "unrooted" marks every second one, "multi" allows nodes
    // of three children. The seed is the name's length, 10 for rooted.txt and 12 for unrooted.txt,
    // so renaming a case's file changes its trees. The families case starts with "--species" and
    // uses files that are already there.
    if (test.input.front() == "-i") {
        const std::string& name = test.input[1].substr(1);
        const bool unrooted = name.find("unrooted") != std::string::npos;
        const bool multifurcations = name.find("multi") != std::string::npos;
        write(name, randomInput(static_cast<unsigned>(name.size()), 12, unrooted, multifurcations));
    }
    // Shared word for word by the one run, the shards and the merge, as a merge refuses shards
    // made with another seed, input or settings.
    const std::vector<std::string> common = joined(joined({"--seed", "5"}, input), test.settings);
    const std::string whole = dir + "/whole";
    std::filesystem::create_directory(whole);
    std::vector<std::string> outputs = kOutputs;
    auto outputsIn = [&](const std::string& folder) {
        return test.space ? joined(outputArgs(folder), spaceArgs(folder)) : outputArgs(folder);
    };
    if (test.space) outputs.insert(outputs.end(), kSpaceOutputs.begin(), kSpaceOutputs.end());
    const RunResult one = runDtlrec(joined(joined(common, {"--threads", "2"}), outputsIn(whole)));
    // Status 3 ends a --keep-going run in which a tree failed, and such a run is compared like any
    // other.
    ASSERT_TRUE(one.status == 0 || one.status == 3) << one.err;

    for (int count : {1, 2, 3, 7}) {
        SCOPED_TRACE(testing::Message() << count << " shards");
        std::string folders;
        for (int k = 1; k <= count; ++k) {
            const std::string folder = dir + "/shards" + std::to_string(count) + "_" + std::to_string(k);
            folders += (k > 1 ? "," : "") + folder;
            // The shards run on one thread or several: the results are the same.
            const RunResult shard = runDtlrec(joined(
                joined(common, {"--shard", std::to_string(k) + "/" + std::to_string(count), "--shard-dir", folder,
                                "--threads", std::to_string(1 + k % 2)}),
                test.space ? kSpaceExplored : std::vector<std::string>{}));
            // A shard may end with 0 though the one run ends with 3, when the failing trees are in
            // other shards; the merge below has to give the status of the one run.
            EXPECT_EQ(shard.status == 0 || shard.status == 3, true) << shard.err;
        }
        const std::string merged = dir + "/merged" + std::to_string(count);
        std::filesystem::create_directory(merged);
        const RunResult merge = runDtlrec(joined(joined(common, {"--merge", folders}), outputsIn(merged)));
        EXPECT_EQ(merge.status, one.status);
        EXPECT_EQ(merge.err, one.err);
        EXPECT_EQ(comparable(merge.out, merged), comparable(one.out, whole));
        for (const std::string& name : outputs) {
            const std::string expected = readFile(whole + "/" + name);
            // Two empty files would pass as equal, so the expected one must hold something.
            EXPECT_FALSE(expected.empty()) << name;
            // Compared inside EXPECT_TRUE so that a failure just names the file; EXPECT_EQ would
            // print the contents of both.
            EXPECT_TRUE(readFile(merged + "/" + name) == expected) << name << " differs";
        }
    }
}

const std::string kFamilies = sourceDir() + "/tests/data/families/";

// The names of the cases become the ends of the test names, so gtest needs them to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ShardMerge,
    testing::Values(MergeCase{"Rooted", {"-i", "@rooted.txt"}, {}},
                    MergeCase{"Unrooted", {"-i", "@unrooted.txt"}, {}},
                    MergeCase{"Multifurcations", {"-i", "@multi_unrooted.txt"}, {}},
                    MergeCase{"Summary", {"-i", "@summary_unrooted.txt"}, {"-s"}},
                    MergeCase{"TransferCostType1", {"-i", "@type_unrooted.txt"}, {"--type", "1", "--thr", "2"}},
                    MergeCase{"IncomparableRecipients", {"-i", "@incomparable.txt"}, {"--recipients", "incomparable"}},
                    MergeCase{"OptimalReconciliations", {"-i", "@space_unrooted.txt"}, {}, true},
                    MergeCase{"OptimalPolytomies", {"-i", "@multi_unrooted_optimal.txt"}, {"--polytomies", "optimal"}, true},
                    MergeCase{"FamiliesKeepingGoing",
                              {"--species", kFamilies + "species.nwk", "--families", kFamilies + "families_broken.txt"},
                              {"--keep-going"}}),
    [](const testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

// A tree that fails while it is reconciled, in a run that keeps going: the
// shards after it started from positions that counted its draws, and the
// merge reconciles their trees again from where one run has them.
TEST(ShardMergeFailures, TreeFailingInItsShardShiftsTheLaterShards)
{
    const std::string dir = makeTempDir();
    const std::string input = dir + "/input.txt";
    // Gene tree 2 has no reconciliation within the range of costs.
    std::ofstream(input) << "((a,b),(c,d));\n((a,b),(c,d));\n(a,a);\n((a,c),(b,d));\n[&U]((a,c),(b,d));\n"
                            "[&U](((a,b),c),d);\n";
    const std::vector<std::string> common{"--seed", "3", "-T=-1", "-D=2147483647", "--keep-going", "-i", input};
    const RunResult one = runDtlrec(joined(common, {"--events", dir + "/whole.tsv"}));
    ASSERT_EQ(one.status, 3);
    for (int count : {2, 3, 5}) {
        std::string folders;
        for (int k = 1; k <= count; ++k) {
            const std::string folder = dir + "/" + std::to_string(count) + "_" + std::to_string(k);
            folders += (k > 1 ? "," : "") + folder;
            // The status is not checked here, as it can differ with the shard that gets the
            // failing tree; what counts is that each shard leaves its folder for the merge.
            runDtlrec(joined(common, {"--shard", std::to_string(k) + "/" + std::to_string(count), "--shard-dir", folder}));
        }
        const RunResult merge = runDtlrec(joined(common, {"--merge", folders, "--events", dir + "/merged.tsv"}));
        EXPECT_EQ(merge.status, 3);
        EXPECT_EQ(merge.err, one.err);
        EXPECT_EQ(comparable(merge.out, dir), comparable(one.out, dir));
        EXPECT_EQ(readFile(dir + "/merged.tsv"), readFile(dir + "/whole.tsv"));
    }
    std::filesystem::remove_all(dir);
}

// Without --keep-going the first failing tree ends the merge as it ends one run.
TEST(ShardMergeFailures, FailureEndsTheMergeWhereItEndsOneRun)
{
    const std::string dir = makeTempDir();
    const std::string input = dir + "/input.txt";
    std::ofstream(input) << "((a,b),(c,d));\n((a,b),(c,d));\n((a,c),(b,d));\n(a,a);\n((a,c),(b,d));\n";
    const std::vector<std::string> common{"--seed", "3", "-T=-1", "-D=2147483647", "-i", input};
    const RunResult one = runDtlrec(joined(common, {"--events", dir + "/whole.tsv"}));
    ASSERT_EQ(one.status, 1);
    const RunResult first = runDtlrec(joined(common, {"--shard", "1/2", "--shard-dir", dir + "/1"}));
    const RunResult second = runDtlrec(joined(common, {"--shard", "2/2", "--shard-dir", dir + "/2"}));
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, one.err);
    // The second shard ended with an error, yet its folder is merged: the merge has to give the
    // failing tree's own error, not that of an incomplete shard.
    const RunResult merge = runDtlrec(joined(common, {"--merge", dir + "/1," + dir + "/2", "--events", dir + "/merged.tsv"}));
    EXPECT_EQ(merge.status, 1);
    EXPECT_EQ(merge.err, one.err);
    EXPECT_EQ(comparable(merge.out, dir), comparable(one.out, dir));
    // Equal events files show that the merge also wrote as much as the one run did before it
    // stopped.
    EXPECT_EQ(readFile(dir + "/merged.tsv"), readFile(dir + "/whole.tsv"));
    std::filesystem::remove_all(dir);
}

// SetUp leaves three finished shards of one run over nine trees, which the tests then merge,
// damage or pass over. base() holds the options the shards were made with, so a merge with base()
// and one option changed is refused for that option.
class ShardMergeRefusals : public testing::Test {
protected:
    void SetUp() override
    {
        dir = makeTempDir();
        input = dir + "/input.txt";
        std::ofstream(input) << randomInput(1, 9, true, false);
        for (int k = 1; k <= 3; ++k)
            ASSERT_EQ(runDtlrec(joined(base(), {"--shard", std::to_string(k) + "/3", "--shard-dir", shard(k)})).status, 0);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> base() const { return {"-q", "--seed", "2", "-i", input}; }
    std::string shard(int k) const { return dir + "/shard" + std::to_string(k); }
    std::string all() const { return shard(1) + "," + shard(2) + "," + shard(3); }

    std::string dir, input;
};

TEST_F(ShardMergeRefusals, FoldersThatDoNotMakeOneRun)
{
    const std::string other = dir + "/other.txt";
    std::ofstream(other) << randomInput(2, 9, true, false);
    const std::string half = dir + "/half";
    ASSERT_EQ(runDtlrec(joined(base(), {"--shard", "1/2", "--shard-dir", half})).status, 0);
    const std::string list = dir + "/list.txt";
    std::ofstream(list) << shard(3) << "\n" << shard(1) << "\n\n" << shard(2) << "\n";
    struct Refusal {
        std::vector<std::string> args;
        std::string error;
    };
    // Each error is the whole of standard error, so a run must stop at the first thing it refuses.
    // The order of the checks shows as well: shard(1) + ",," + shard(2) also lacks shard 3, but it
    // is the empty name that is reported.
    const std::vector<Refusal> refusals{
        {joined(base(), {"-D", "3", "--merge", all()}),
         "ERROR: shard folder " + shard(1) + " was made from another input or with other settings\n"},
        {{"-q", "--seed", "3", "-i", input, "--merge", all()},
         "ERROR: shard folder " + shard(1) + " was made from another input or with other settings\n"},
        {{"-q", "--seed", "2", "-i", other, "--merge", all()},
         "ERROR: shard folder " + shard(1) + " was made from another input or with other settings\n"},
        {joined(base(), {"--merge", shard(1) + "," + shard(2)}), "ERROR: shard 3 of 3 is missing from the merge\n"},
        {joined(base(), {"--merge", all() + "," + half}),
         "ERROR: shard folder " + half + " is shard 1 of 2, but shard folder " + shard(1) + " is of 3\n"},
        {joined(base(), {"--merge", all() + "," + shard(2)}),
         "ERROR: shard 2 of 3 is given twice: shard folders " + shard(2) + " and " + shard(2) + "\n"},
        {joined(base(), {"--merge", all() + "," + dir + "/none"}), "ERROR: shard folder " + dir + "/none not found\n"},
        {joined(base(), {"--merge", all(), "--merge-list", list}),
         "ERROR: options --merge and --merge-list cannot be used together\n"},
        {joined(base(), {"--merge", shard(1) + ",," + shard(2)}), "ERROR: option --merge names an empty folder\n"},
        {joined(base(), {"--shard", "1/3", "--merge", all()}), "ERROR: options --shard and --merge cannot be used together\n"},
        {{"-q", "-i", input, "--merge", all()}, "ERROR: option --merge requires --seed\n"},
        {{"-q", "-i", input, "--shard", "1/3"}, "ERROR: option --shard requires --seed\n"},
        {joined(base(), {"--shard-dir", shard(1)}), "ERROR: option --shard-dir requires --shard\n"},
    };
    for (const Refusal& refusal : refusals) {
        const RunResult result = runDtlrec(refusal.args);
        EXPECT_EQ(result.status, 1) << refusal.error;
        EXPECT_EQ(result.err, refusal.error);
    }
    // The list file names the folders in any order, blank lines aside.
    const RunResult listed = runDtlrec(joined(base(), {"--merge-list", list}));
    const RunResult one = runDtlrec(base());
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, one.out);
}

TEST_F(ShardMergeRefusals, BadShardValues)
{
    // The shard must be from 1 to the count, and both must be plain numbers: a sign, a letter or a
    // missing part is refused, and so is 99999999999, which is more than 32 bits hold. For the
    // empty value the error ends in the space after --shard.
    for (const std::string value : {"0/3", "4/3", "1/0", "a/b", "1/3x", "", "/3", "1/", "+1/3", "1/99999999999"}) {
        const RunResult result = runDtlrec(joined(base(), {"--shard", value}));
        EXPECT_EQ(result.status, 1) << value;
        EXPECT_EQ(result.err, "ERROR: invalid value of argument --shard " + value + "\n");
    }
}

// A shard that died leaves its results under their partial name, or cut short.
TEST_F(ShardMergeRefusals, IncompleteShards)
{
    const std::string file = shard(2) + "/shard.txt";
    const std::string text = readFile(file);
    const std::string incomplete = "ERROR: shard folder " + shard(2) + " is incomplete: its shard did not finish\n";

    // The text is complete, so this shows that the name alone marks a shard as unfinished.
    std::filesystem::rename(file, file + ".partial");
    RunResult result = runDtlrec(joined(base(), {"--merge", all()}));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, incomplete);

    // The .partial file is still in the folder. It is not the cause of this refusal, as the last
    // step gets past it to the records.
    std::ofstream(file) << text.substr(0, text.size() / 2);
    result = runDtlrec(joined(base(), {"--merge", all()}));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, incomplete);

    // A record that does not fit the tree is refused, not followed.
    std::string broken = text;
    const size_t tree = broken.find("\ntree\t");
    ASSERT_NE(tree, std::string::npos);
    // tree is the line break before the record, so the search from tree + 1 finds the end of that
    // line, and row is the start of the next. The replacement then changes that row's first
    // column, up to its tab, to 999.
    const size_t row = broken.find('\n', tree + 1) + 1;
    broken.replace(row, broken.find('\t', row) - row, "999");
    std::ofstream(file) << broken;
    result = runDtlrec(joined(base(), {"--merge", all()}));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("ERROR: shard folder " + shard(2) + ": line ", 0), 0u) << result.err;
}

// A shard run without a folder writes the outputs of its own trees.
TEST_F(ShardMergeRefusals, ShardWithoutFolderReportsItsTrees)
{
    std::string reports;
    int reconciled = 0;
    for (int k = 1; k <= 3; ++k) {
        const std::string record = dir + "/run" + std::to_string(k) + ".json";
        const RunResult result = runDtlrec(joined(base(), {"--shard", std::to_string(k) + "/3", "--run-info", record}));
        EXPECT_EQ(result.status, 0);
        // Added in the order of the shards, which is the order of the input because a shard is a
        // contiguous range of trees.
        reports += result.out;
        // Its record counts the trees it reconciled, not all those read.
        const std::string json = readFile(record);
        // Nine in each of the three records: a shard reads the whole input, as the cut needs the
        // work of every tree.
        EXPECT_NE(json.find("\"families_read\": 9,"), std::string::npos);
        const size_t at = json.find("\"families_reconciled\": ");
        ASSERT_NE(at, std::string::npos);
        // 23 is the length of the text searched for, so stoi starts at the number and stops at the
        // first character that is not a digit.
        reconciled += std::stoi(json.substr(at + 23));
    }
    EXPECT_EQ(reports, runDtlrec(base()).out);
    EXPECT_EQ(reconciled, 9);
}

}  // namespace
