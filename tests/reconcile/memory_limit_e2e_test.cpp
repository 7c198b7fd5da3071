// Tables that do not fit in the memory the process may take end the run with
// one error line naming the gene tree and the memory it needs, before they
// are allocated, not with an abort or the kernel's out-of-memory kill. Under
// a limit, the number of threads changes neither the verdict nor the result,
// and threads that cannot be started leave the run to those that could.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <regex>

#include <gtest/gtest.h>

#include "e2e/run_binary.h"

namespace {

// A caterpillar species tree of n leaves s0..s(n-1) and a gene tree of the
// same shape over the same names.
std::string caterpillarInput(int n)
{
    std::string tree = "s0";
    for (int i = 1; i < n; ++i) tree = "(" + tree + ",s" + std::to_string(i) + ")";
    return tree + ";\n" + tree + ";\n";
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

}  // namespace

TEST(MemoryLimit, TablesTooLargeForTheLimitAreAnError)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers reserve address space of their own";
#endif
    const std::string dir = makeTempDir();
    const std::string inputPath = dir + "/in.txt";
    {
        FILE* file = fopen(inputPath.c_str(), "w");
        ASSERT_NE(file, nullptr);
        fputs(caterpillarInput(4500).c_str(), file);
        fclose(file);
    }
    // 4499 inner gene nodes x 8999 species nodes, 8 bytes a cell: 310 MiB,
    // beyond a limit of 256 MiB.
    const LimitedRun run = runUnderLimit(inputPath, rlim_t(256) << 20);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(std::regex_match(run.err, std::regex("ERROR: gene tree 1 needs 310 MiB of memory for its cost "
                                                     "tables, but only [0-9]+ MiB are available\n")))
        << run.err;
    unlink(inputPath.c_str());
    rmdir(dir.c_str());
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
    for (const char* threads : {"2", "4", "8", "15"}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const LimitedRun more = runUnderLimit(inputPath, limit, threads, {"-s"});
        EXPECT_EQ(more.status, 0);
        EXPECT_EQ(more.err, "");
        EXPECT_EQ(more.out, one.out);
    }
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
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
