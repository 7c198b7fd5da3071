// Gene trees reconciled concurrently write exactly the bytes of the
// sequential run: every tree starts from the position in the random sequence
// that the sequential run would be at, and its output waits for the trees
// before it.
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "base/RandomSequence.h"
#include "e2e/e2e_case.h"
#include "e2e/run_binary.h"
#include "reconcile/draw_count.h"
#include "reconcile/dtl_model.h"
#include "reconcile/in_process.h"

namespace {

std::string withoutSemicolon(std::string newick)
{
    newick.pop_back();
    return newick;
}

// A species tree and gene trees of random sizes, rooted and unrooted, some
// with nodes of three or four children that the reader resolves at random.
std::string randomInput(std::mt19937& rng)
{
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const ModelTree species = randomSpeciesTree(rng, between(3, 25), between(0, 1) == 1);
    std::string input = species.newick(true) + "\n";
    const int trees = between(1, 30);
    for (int t = 0; t < trees; ++t) {
        if (between(0, 2) == 0) input += "[&U]";
        if (between(0, 3) == 0) {
            std::string multifurcation = "(";
            const int children = between(3, 4);
            for (int c = 0; c < children; ++c)
                multifurcation.append(c ? "," : "").append(withoutSemicolon(randomGeneTree(rng, between(1, 6), species).newick(false)));
            input += multifurcation + ");\n";
        } else {
            input += randomGeneTree(rng, between(2, 40), species).newick(false) + "\n";
        }
    }
    return input;
}

// A random binary tree joined from the given subtrees, two at a time, with
// random branch lengths when lengths is set.
std::string randomlyJoined(std::mt19937& rng, std::vector<std::string> parts, bool lengths)
{
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    static const char* const lengthTexts[] = {":0.5", ":1", ":2", ":3"};
    auto withLength = [&](std::string& text) -> std::string& { return lengths ? text.append(lengthTexts[pick(4)]) : text; };
    while (parts.size() > 1) {
        const size_t a = pick(parts.size());
        std::string first = std::move(parts[a]);
        parts.erase(parts.begin() + static_cast<long>(a));
        std::string& second = parts[pick(parts.size())];
        std::string text(1, '(');
        text.append(withLength(first)).append(1, ',').append(withLength(second)).append(1, ')');
        second = std::move(text);
    }
    return parts[0].append(";\n");
}

class Threads : public EngineTest {};

}  // namespace

TEST_F(Threads, OutputIsTheSameForEveryNumberOfThreads)
{
    for (unsigned int seed = 1; seed <= 25; ++seed) {
        std::mt19937 rng(seed);
        const std::string input = randomInput(rng);
        SCOPED_TRACE(testing::Message() << "seed " << seed << "\n" << input);
        for (const char* mode : {"", "-s", "--type=1"}) {
            std::vector<std::string> args{"--seed", std::to_string(seed), "--threads", "1"};
            if (*mode) args.push_back(mode);
            const RunResult sequential = runDtlrec(args, input);
            ASSERT_EQ(sequential.status, 0) << sequential.err;
            for (const char* threads : {"2", "3", "8"}) {
                args[3] = threads;
                const RunResult parallel = runDtlrec(args, input);
                EXPECT_EQ(parallel.status, 0) << parallel.err;
                EXPECT_EQ(parallel.err, sequential.err) << threads << " threads " << mode;
                EXPECT_EQ(withElapsedZero(parallel.out), withElapsedZero(sequential.out)) << threads << " threads " << mode;
            }
        }
    }
}

// One tree, or a few, large enough that the rows of one tree are computed
// on several threads: the bytes are those of one thread, under every rule,
// and a cost that leaves the tables' range on any thread ends the run with
// the message of the sequential run.
TEST(ThreadsOption, RowsOfOneTreeOnSeveralThreadsGiveTheSameBytes)
{
    struct Case {
        const char* name;
        int trees;
        const char* marker;
        std::vector<std::string> options;
        int status = 0;
    };
    const Case cases[] = {
        {"rooted", 1, "", {}},
        {"unrooted", 1, "[&U]", {}},
        {"transfer cost type 1", 1, "", {"--type=1"}},
        {"incomparable rule, summary", 1, "", {"--recipients", "incomparable", "-s"}},
        {"three trees sharing the threads", 3, "", {}},
        {"costs out of range", 1, "", {"-D=-2000000000"}, 1},
    };
    for (unsigned int seed = 1; seed <= 3; ++seed) {
        std::mt19937 rng(seed);
        std::vector<std::string> speciesLeaves;
        for (int i = 0; i < 420; ++i) speciesLeaves.push_back(std::string(1, 's').append(std::to_string(i)));
        const std::string input = randomlyJoined(rng, speciesLeaves, true);
        std::vector<std::string> genes;
        for (int t = 0; t < 3; ++t) {
            std::vector<std::string> geneLeaves;
            for (int i = 0; i < 450; ++i) geneLeaves.push_back(speciesLeaves[rng() % speciesLeaves.size()]);
            genes.push_back(randomlyJoined(rng, geneLeaves, false));
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            std::string text = input;
            for (int t = 0; t < c.trees; ++t) text += c.marker + genes[static_cast<size_t>(t)];
            std::vector<std::string> args{"--seed", std::to_string(seed), "--threads", "1"};
            args.insert(args.end(), c.options.begin(), c.options.end());
            const RunResult sequential = runDtlrec(args, text);
            ASSERT_EQ(sequential.status, c.status) << sequential.err;
            for (const char* threads : {"2", "3", "5", "8"}) {
                args[3] = threads;
                const RunResult parallel = runDtlrec(args, text);
                EXPECT_EQ(parallel.status, sequential.status) << threads << " threads";
                EXPECT_EQ(parallel.err, sequential.err) << threads << " threads";
                EXPECT_EQ(withElapsedZero(parallel.out), withElapsedZero(sequential.out)) << threads << " threads";
            }
        }
    }
}

// With the optimal rule, the optimal reconciliations are explored over every
// resolution of a rooted tree's polytomies (and over the tree the report
// resolved and rooted when unrooted): every file is the same for every
// number of threads.
TEST_F(Threads, OptimalReconciliationsOverResolutionsAreTheSameForEveryNumberOfThreads)
{
    const std::string dir = makeTempDir();
    const std::vector<std::string> files{"support.tsv", "samples.tsv", "median.tsv", "orthology.tsv", "events.tsv"};
    for (unsigned int seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(seed);
        const std::string input = randomInput(rng);
        SCOPED_TRACE(testing::Message() << "seed " << seed << "\n" << input);
        auto run = [&](const char* threads) {
            const std::string out = dir + "/" + threads;
            std::filesystem::create_directories(out);
            const RunResult result = runDtlrec({"--seed", std::to_string(seed), "--threads", threads, "--polytomies",
                                                "optimal", "--support", out + "/support.tsv", "--sample", "3",
                                                "--sample-file", out + "/samples.tsv", "--median", out + "/median.tsv",
                                                "--orthology", out + "/orthology.tsv", "--events", out + "/events.tsv"},
                                               input);
            EXPECT_EQ(result.status, 0) << result.err;
            std::vector<std::string> texts{withElapsedZero(result.out), result.err};
            for (const std::string& file : files) texts.push_back(readFile(out + "/" + file));
            return texts;
        };
        const std::vector<std::string> sequential = run("1");
        EXPECT_EQ(run("4"), sequential);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(Threads, DrawsCountedFromTheShapeAreTheDrawsMade)
{
    for (unsigned int seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        const std::string input = randomInput(rng);
        SCOPED_TRACE(testing::Message() << "seed " << seed << "\n" << input);
        apply(ModelCosts{}, seed);
        TreeSet trees;
        readInto(trees, input, random);
        RandomSequence expected = random;
        uint64_t draws = 0;
        const int speciesNodes = static_cast<int>(trees.speciesTree->nodes.size());
        for (const auto& tree : trees.geneTrees) draws += reconciliationDraws(*tree, speciesNodes);
        expected.skip(draws);
        reportOf(trees, settings, random);
        EXPECT_EQ(random.currentState(), expected.currentState());
    }
}

// A tree that fails in one worker while others run ends the run where the
// sequential run would: after the trees before it, with its one message.
TEST(ThreadsOption, TheFirstFailingTreeEndsTheRunAsWhenSequential)
{
    std::string input = "((a,b),c);\n";
    for (int t = 1; t <= 40; ++t) input += t % 13 == 7 ? "(a,a);\n" : "((a,b),c);\n";
    std::vector<std::string> args{"--seed", "1", "-D=2000000000", "--threads", "1"};
    const RunResult sequential = runDtlrec(args, input);
    EXPECT_EQ(sequential.status, 1);
    EXPECT_EQ(sequential.err, "ERROR: gene tree 7 has no reconciliation cheaper than 214748364\n");
    for (const char* threads : {"2", "8"}) {
        args[4] = threads;
        for (int repeat = 0; repeat < 5; ++repeat) {
            const RunResult parallel = runDtlrec(args, input);
            EXPECT_EQ(parallel.status, 1);
            EXPECT_EQ(parallel.err, sequential.err);
            EXPECT_EQ(parallel.out, sequential.out) << threads << " threads";
        }
    }
}

// Trees start on the workers while later ones are still read. Whatever the
// later trees hold (a multifurcation that moves the start of every tree's
// draws, an error of reading, mapping or shape), the run writes what the
// sequential run writes.
TEST(ThreadsOption, WhatLaterTreesHoldDoesNotChangeTheRun)
{
    std::string rooted, unrooted;
    for (int t = 0; t < 60; ++t) rooted += t % 2 ? "((a,b),(c,d));\n" : "(((a,c),b),d);\n";
    for (int t = 0; t < 30; ++t) unrooted += t % 2 ? "[&U](((a,d),b),c);\n" : "[&U]((a,(c,(d,b))),a);\n";
    const std::string species = "(((a,b),c),d);\n";
    const std::string dir = makeTempDir();
    const std::string mapFile = dir + "/map.txt";
    std::ofstream(mapFile) << "a a\nb b\nc c\nd x\n";
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"multifurcation at the end", species + rooted + "(a,b,c,d);\n", {}},
        {"multifurcation in the middle", species + rooted + "((a,b,c),d);\n" + rooted, {}},
        {"unrooted trees among rooted", species + rooted + unrooted + rooted, {}},
        {"unrooted trees, then a multifurcation", species + unrooted + "(a,b,c,d);\n" + unrooted, {}},
        {"summary", species + rooted + "(a,b,c,d);\n" + rooted, {"-s"}},
        {"unknown species", species + rooted + "((a,b),e);\n" + rooted, {}},
        {"leaf without a name", species + rooted + "((a,b),);\n" + rooted, {}},
        {"single child", species + rooted + "((a,b),(c));\n" + rooted, {}},
        {"reading error", species + rooted + "((a,b),c;\n", {}},
        {"species named twice", "(((a,b),c),a);\n" + rooted, {}},
        {"map file with an unknown species", species + rooted, {"--map", mapFile}},
        {"missing map file", species + rooted, {"--map", dir + "/none.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"--seed", "3", "--threads", "1"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult sequential = runDtlrec(args, c.input);
        for (const char* threads : {"2", "8"}) {
            args[3] = threads;
            const RunResult parallel = runDtlrec(args, c.input);
            EXPECT_EQ(parallel.status, sequential.status) << threads << " threads";
            EXPECT_EQ(parallel.err, sequential.err) << threads << " threads";
            EXPECT_EQ(withElapsedZero(parallel.out), withElapsedZero(sequential.out)) << threads << " threads";
        }
    }
}

TEST(ThreadsOption, BadValuesAreInvalid)
{
    for (const char* value : {"0", "-1", "abc", ""}) {
        SCOPED_TRACE(value);
        const RunResult result = runDtlrec({"-q", std::string("--threads=") + value}, "((a,b),c);\n((a,b),c);\n");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, std::string("ERROR: invalid value of argument --threads ") + value + "\n");
    }
}
