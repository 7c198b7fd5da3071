// The interrupt signal ends a run at once: a message unless quiet, status 1.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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

    std::string dir, fifo;
    int writer = -1;
};

TEST_F(Interrupt, PrintsTheMessageAfterTheLinesSoFar)
{
    RunningDtlrec program({"--seed", "1", "-i", fifo});
    ASSERT_TRUE(openWhenProgramReads(program));
    ASSERT_TRUE(program.waitForOutput("Random seed: 1\n"));
    program.sendSignal(SIGINT);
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
    program.sendSignal(SIGINT);
    const RunResult result = program.finish();
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

}  // namespace
