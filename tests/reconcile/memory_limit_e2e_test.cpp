// Tables that do not fit in the memory the process may take keep checkpoints
// for a rooted tree, or end the run with one error line naming the gene tree
// and the memory it needs, before they are allocated, not with an abort or
// the kernel's out-of-memory kill. Under
// a limit, the number of threads changes neither the verdict nor the result,
// and threads that cannot be started leave the run to those that could.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <regex>

#include <gtest/gtest.h>

#include "e2e/run_binary.h"

namespace {

// A caterpillar over the names s0..s(n-1).
std::string caterpillar(int n)
{
    std::string tree(static_cast<size_t>(n - 1), '(');
    tree += "s0";
    for (int i = 1; i < n; ++i) tree.append(",s").append(std::to_string(i)).append(1, ')');
    return tree;
}

// A caterpillar species tree of n leaves s0..s(n-1) and a gene tree of the
// same shape over the first `genes` names (all of them when 0).
std::string caterpillarInput(int n, int genes = 0)
{
    return caterpillar(n) + ";\n" + caterpillar(genes ? genes : n) + ";\n";
}

// Small gene trees over the same species, one of them the caterpillar when
// it is given, in the middle.
std::string manyTrees(int count, int caterpillar = 0)
{
    std::string species = "s0", gene = "s0";
    for (int i = 1; i < std::max(caterpillar, 8); ++i) species = "(" + species + ",s" + std::to_string(i) + ")";
    for (int i = 1; i < caterpillar; ++i) gene = "(" + gene + ",s" + std::to_string(i) + ")";
    std::string input = species + ";\n";
    for (int t = 0; t < count; ++t) {
        input += "((s" + std::to_string(t % 8) + ",s" + std::to_string((t + 3) % 8) + "),s" + std::to_string((t + 5) % 8) + ");\n";
        if (caterpillar && t == count / 2) input += gene + ";\n";
    }
    return input;
}

struct LimitedRun {
    int status = -1;
    std::string out, err;
};

std::string writeInput(const std::string& dir, const std::string& text)
{
    const std::string path = dir + "/in.txt";
    FILE* file = fopen(path.c_str(), "w");
    if (!file) return path;
    fputs(text.c_str(), file);
    fclose(file);
    return path;
}

// Runs dtlrec on the input file under an address-space limit (none when 0).
LimitedRun runUnderLimit(const std::string& inputPath, rlim_t bytes, const std::string& threads = "1",
                         const std::vector<std::string>& extra = {})
{
    ProcessSetup setup;
    setup.args = {"-q", "--seed", "1", "--threads", threads, "-i", inputPath};
    setup.args.insert(setup.args.end(), extra.begin(), extra.end());
    setup.addressSpaceBytes = bytes;
    const RunResult result = runDtlrecCapturing(setup);
    return LimitedRun{result.status, result.out, result.err};
}

// Runs under the limit with each number of threads: every run ends well,
// silent on the error stream, with the output of `run`.
void expectAsTheRun(const LimitedRun& run, const std::string& inputPath, rlim_t bytes,
                    std::initializer_list<const char*> threads, const std::vector<std::string>& extra = {})
{
    for (const char* count : threads) {
        SCOPED_TRACE(testing::Message() << count << " threads");
        const LimitedRun limited = runUnderLimit(inputPath, bytes, count, extra);
        EXPECT_EQ(limited.status, 0);
        EXPECT_EQ(limited.err, "");
        EXPECT_EQ(limited.out, run.out);
    }
}

// A random binary tree over the names s0..s(n-1), the same for the same seed.
std::string randomTree(int n, unsigned seed)
{
    std::vector<std::string> parts;
    for (int i = 0; i < n; ++i) parts.push_back(std::string(1, 's').append(std::to_string(i)));
    while (parts.size() > 1) {
        seed = seed * 1103515245u + 12345u;
        const size_t a = (seed >> 8) % parts.size();
        std::string first = parts[a];
        parts.erase(parts.begin() + static_cast<long>(a));
        seed = seed * 1103515245u + 12345u;
        const size_t b = (seed >> 8) % parts.size();
        std::string joined(1, '(');
        joined.append(first).append(1, ',').append(parts[b]).append(1, ')');
        parts[b] = std::move(joined);
    }
    return parts[0];
}

}  // namespace

// A rooted tree whose tables do not fit keeps the rows of checkpoints and
// computes the others again: the run under the limit is the run without it.
TEST(MemoryLimit, ARootedTreeWhoseTablesDoNotFitIsReconciledWithCheckpoints)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers reserve address space of their own";
#endif
    const std::string dir = makeTempDir();
    // 4499 inner gene nodes x 8999 species nodes, two cells of 16 bits for
    // each: 155 MiB for each tree, beyond a limit of 128 MiB.
    const std::string inputPath = writeInput(dir, caterpillarInput(4500) + randomTree(4500, 7) + ";\n");
    const LimitedRun whole = runUnderLimit(inputPath, 0);
    ASSERT_EQ(whole.status, 0) << whole.err;
    expectAsTheRun(whole, inputPath, rlim_t(128) << 20, {"1", "4"});
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

// The rooting search and the optimal reconciliations read every row: their
// trees need the whole tables. A rooted tree that does not fit even with
// the fewest checkpoints names the memory those need.
TEST(MemoryLimit, TablesTooLargeForTheLimitAreAnError)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers reserve address space of their own";
#endif
    const std::string dir = makeTempDir();
    // 4499 inner gene nodes x 8999 species nodes, two cells of 16 bits for
    // each: 155 MiB, beyond a limit of 128 MiB. A tree that costs more than
    // 16-bit cells hold needs cells of 32 bits: 310 MiB, beyond 256 MiB.
    auto needs = [](const char* mebibytes) {
        return std::string("ERROR: gene tree 1 needs ") + mebibytes +
               " MiB of memory for its cost tables, but only [0-9]+ MiB are available\n";
    };
    const std::vector<std::string> supports = {"--support", dir + "/support.tsv"};
    const std::vector<std::string> dearSupports = {"--support", dir + "/support.tsv", "-D", "20", "-T", "30", "-L", "10"};
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> extra;
        rlim_t limit;
        std::string error;
    } cases[] = {
        {"unrooted", caterpillar(4500) + ";\n[&U]" + caterpillar(4500) + ";\n", {}, rlim_t(128) << 20, needs("155")},
        {"supports", caterpillarInput(4500), supports, rlim_t(128) << 20, needs("155")},
        {"beyond 16 bits", caterpillar(4500) + ";\n" + randomTree(4500, 7) + ";\n", dearSupports, rlim_t(256) << 20,
         needs("310")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LimitedRun run = runUnderLimit(writeInput(dir, c.input), c.limit, "1", c.extra);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(std::regex_match(run.err, std::regex(c.error))) << run.err;
    }
    // 4499 rows of 79999 species nodes: 1.4 GiB whole, some 80 MiB with the
    // fewest checkpoints, beyond a limit of 64 MiB.
    const LimitedRun run = runUnderLimit(writeInput(dir, caterpillarInput(40000, 4500)), rlim_t(64) << 20);
    EXPECT_EQ(run.status, 1);
    std::smatch numbers;
    ASSERT_TRUE(std::regex_match(run.err, numbers,
                                 std::regex("ERROR: gene tree 1 needs ([0-9]+) MiB of memory for its cost tables, "
                                            "but only ([0-9]+) MiB are available\n")))
        << run.err;
    EXPECT_GT(std::stoi(numbers[1]), std::stoi(numbers[2]));
    EXPECT_LT(std::stoi(numbers[1]), 128);
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

TEST(MemoryLimit, ThreadsThatCannotStartLeaveTheRunToThoseThatCould)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers reserve address space of their own";
#endif
    const std::string dir = makeTempDir();
    const std::string inputPath = writeInput(dir, manyTrees(300));
    const LimitedRun alone = runUnderLimit(inputPath, 0, "1");
    ASSERT_EQ(alone.status, 0) << alone.err;
    // Every thread reserves a stack of several MiB: 300 cannot fit in 199 MiB.
    // At 200 MiB the threads that fit left the run only about 100 KiB, so
    // that a slightly larger program ran out of memory after them.
    const LimitedRun limited = runUnderLimit(inputPath, rlim_t(199) << 20, "300");
    EXPECT_EQ(limited.status, 0);
    EXPECT_EQ(limited.out, alone.out);
    EXPECT_TRUE(std::regex_match(limited.err, std::regex("WARNING: only [0-9]+ of 300 threads could be started: "
                                                         "Resource temporarily unavailable\n")))
        << limited.err;
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

TEST(MemoryLimit, ATreeThatFitsAloneWaitsUntilItFitsWhateverTheThreads)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers reserve address space of their own";
#endif
    const std::string dir = makeTempDir();
    // 2999 inner gene nodes x 5999 species nodes, 8 bytes a cell: 138 MiB,
    // among 40 small trees.
    const std::string inputPath = writeInput(dir, manyTrees(40, 3000));
    const rlim_t limit = rlim_t(360) << 20;
    const LimitedRun one = runUnderLimit(inputPath, limit, "1", {"-s"});
    ASSERT_EQ(one.status, 0) << one.err;
    expectAsTheRun(one, inputPath, limit, {"2", "4", "8", "15"}, {"-s"});
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

// With transfers and losses free every cell is optimal, and the optimal
// reconciliations' exploration grows with gene nodes times species nodes
// squared: at 200 x 200 leaves some 300 MiB, the cost tables under 1 MiB.
// It fails its tree alone, which --keep-going skips, with one line.
TEST(MemoryLimit, TheOptimalReconciliationsCountInTheMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers reserve address space of their own";
#endif
    const std::string dir = makeTempDir();
    const std::string inputPath =
        writeInput(dir, randomTree(200, 1) + ";\n" + randomTree(200, 2) + ";\n((s0,s1),s2);\n");
    const std::vector<std::string> space = {"-T", "0", "-L", "0", "-s", "--support", dir + "/support.tsv"};
    std::vector<std::string> keepGoing = space;
    keepGoing.push_back("--keep-going");
    const LimitedRun skipped = runUnderLimit(inputPath, rlim_t(250) << 20, "1", keepGoing);
    EXPECT_EQ(skipped.status, 3);
    const std::string tooLarge =
        "gene tree 1 needs more than [0-9]+ MiB of memory to explore its optimal reconciliations, but only [0-9]+ "
        "MiB were available\n";
    EXPECT_TRUE(std::regex_match(skipped.err, std::regex("WARNING: gene tree 1 skipped: " + tooLarge))) << skipped.err;
    EXPECT_EQ(skipped.out, "\n\nTotal reconciliation cost: 0 (Duplications: 0, Transfers: 2, Losses: 20)\n");
    // The support table holds the other tree.
    EXPECT_EQ(readFile(dir + "/support.tsv").rfind("tree\tfamily\t", 0), 0u);
    EXPECT_NE(readFile(dir + "/support.tsv").find("\n2\t2\t"), std::string::npos);
    const LimitedRun failed = runUnderLimit(inputPath, rlim_t(250) << 20, "1", space);
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(std::regex_match(failed.err, std::regex("ERROR: " + tooLarge))) << failed.err;
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

// One large tree on many threads: each thread beyond the first takes its
// scratch and its stack from what the tables leave, so under a limit the
// tree gets the threads that fit, silently, and the bytes of one thread.
TEST(MemoryLimit, OneLargeTreeTakesTheThreadsThatFit)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers reserve address space of their own";
#endif
    const std::string dir = makeTempDir();
    // 2999 inner gene nodes x 5999 species nodes, 8 bytes a cell: 138 MiB.
    const std::string inputPath = writeInput(dir, randomTree(3000, 1) + ";\n" + randomTree(3000, 2) + ";\n");
    const rlim_t limit = rlim_t(300) << 20;
    const LimitedRun one = runUnderLimit(inputPath, limit, "1");
    ASSERT_EQ(one.status, 0) << one.err;
    for (const char* threads : {"8", "300"}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const LimitedRun more = runUnderLimit(inputPath, limit, threads);
        EXPECT_EQ(more.status, 0);
        EXPECT_EQ(more.err, "");
        EXPECT_EQ(more.out, one.out);
    }
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}
