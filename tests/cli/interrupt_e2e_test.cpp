// The interrupt and termination signals end a run: a message unless quiet,
// status 1. While the trees are read the run ends at once; once its outputs
// are written it stops after the tree it is at and ends them all there.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/early_end_outputs.h"
#include "e2e/run_binary.h"

namespace {

const std::string kMessage = "\nUser interrupt... stop immediately, bye!\n";

// The run reads its trees from a named pipe that the test holds open without
// writing, so the program waits in its reading until it is interrupted. Once
// the test's end of the pipe opens, the program has opened its input and so
// has long installed its handler.
class Interrupt : public testing::Test {
protected:
    void SetUp() override
    {
        dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
        fifo = dir + "/trees";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    }

    void TearDown() override
    {
        if (writer >= 0) close(writer);
        std::filesystem::remove_all(dir);
    }

    // Opens the writing end once the program has opened the reading end;
    // false when the program ended before that, or after a minute as a guard
    // against a hang.
    bool openWhenProgramReads(RunningDtlrec& program)
    {
        for (int waited = 0; (writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0; ++waited) {
            if (errno != ENXIO || program.exited() || waited == 60000) return false;
            usleep(1000);
        }
        return true;
    }

    // While the trees are read, any signal ends the run at once, so sending it
    // again changes nothing the run does. It is sent again because the thread
    // sanitizer holds back a signal that arrives just as the program enters
    // its blocking read, and hands it over only when the read returns.
    void interruptUntilEnded(RunningDtlrec& program)
    {
        for (int sent = 0; sent < 600 && !program.exited(); ++sent) {
            program.sendSignal(SIGINT);
            usleep(100000);
        }
    }

    std::string dir, fifo;
    int writer = -1;
};

TEST_F(Interrupt, PrintsTheMessageAfterTheLinesSoFar)
{
    RunningDtlrec program({"--seed", "1", "-i", fifo});
    ASSERT_TRUE(openWhenProgramReads(program));
    ASSERT_TRUE(program.waitForOutput("Random seed: 1\n"));
    interruptUntilEnded(program);
    const RunResult result = program.finish();
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "Input file: " + fifo + "\nDuplication cost: 2, Transfer cost: 3, Loss cost: 1\n"
                          "Random seed: 1\n" + kMessage);
    EXPECT_EQ(result.err, "");
}

TEST_F(Interrupt, QuietEndsWithoutAWord)
{
    RunningDtlrec program({"-q", "--seed", "1", "-i", fifo});
    ASSERT_TRUE(openWhenProgramReads(program));
    interruptUntilEnded(program);
    const RunResult result = program.finish();
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

// True once the file holds something; false when the program ended first,
// or after a minute as a guard against a hang.
bool waitForContent(RunningDtlrec& program, const std::string& path)
{
    for (int waited = 0; waited < 60000; ++waited) {
        std::error_code error;
        if (std::filesystem::file_size(path, error) > 0 && !error) return true;
        if (program.exited()) return false;
        usleep(1000);
    }
    return false;
}

TEST(InterruptWhileWriting, EveryOutputEndsAtTheSameTree)
{
    const std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::string input = dir + "/trees.txt";
    // Seconds of work, far more than the run does before the signal; few
    // enough trees that the lines on the trees read fit in the pipe unread.
    const int trees = 1200;
    writeManyTrees(input, trees, 400, 100);
    const EarlyEndFiles files(dir);
    struct Case {
        int signal;
        const char* threads;
        bool quiet;
    };
    for (const Case& c : {Case{SIGINT, "1", false}, Case{SIGTERM, "1", true}, Case{SIGINT, "3", true},
                          Case{SIGTERM, "3", false}}) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + " threads " + c.threads);
        std::vector<std::string> args = {"--seed", "1", "-i", input, "--threads", c.threads};
        if (c.quiet) args.push_back("-q");
        for (const std::string& word : files.options()) args.push_back(word);
        std::filesystem::remove(files.report);
        RunningDtlrec program(args);
        // The report's first block out: the run writes its outputs.
        ASSERT_TRUE(waitForContent(program, files.report));
        program.sendSignal(c.signal);
        const RunResult result = program.finish();
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "");
        if (c.quiet) {
            EXPECT_EQ(result.out, "");
        } else {
            EXPECT_TRUE(result.out.ends_with("\nComputing...\n" + kMessage)) << result.out;
        }
        const TreesHeld held = treesHeld(files);
        EXPECT_GT(held.record, 0);
        EXPECT_LT(held.record, trees);
        EXPECT_EQ(held.report, held.record);
        EXPECT_EQ(held.events, held.record);
        EXPECT_EQ(held.familyTable, held.record);
        EXPECT_EQ(held.xml, held.record);
        expectEndedEarly(files, "the run was interrupted");
    }
    std::filesystem::remove_all(dir);
}

// A shard stopped by a signal has not given its results: only its partial file is left.
TEST(InterruptWhileWriting, ShardLeavesOnlyItsPartialFile)
{
    const std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::string input = dir + "/trees.txt", report = dir + "/report.txt", shard = dir + "/shard";
    writeManyTrees(input, 1200, 400, 100);
    RunningDtlrec program({"-q", "--seed", "1", "-i", input, "-o", report, "--shard", "1/2", "--shard-dir", shard});
    ASSERT_TRUE(waitForContent(program, report));
    program.sendSignal(SIGTERM);
    const RunResult result = program.finish();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(std::filesystem::exists(shard + "/shard.txt.partial"));
    EXPECT_FALSE(std::filesystem::exists(shard + "/shard.txt"));
    std::filesystem::remove_all(dir);
}

}  // namespace
