// A report that cannot be written ends the run with an error, not with success.
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cli/early_end_outputs.h"
#include "e2e/run_binary.h"

namespace {

const char* const input = "((a,b),c);\n((a,b),c);\n";

// Runs dtlrec with standard output on fd (or closed when fd is -1) and the
// input file given; returns the exit status.
int runWithStdout(int fd, const std::string& inputPath, const std::vector<std::string>& extra)
{
    ProcessSetup setup;
    setup.args = {"-i", inputPath, "--seed", "1"};
    setup.args.insert(setup.args.end(), extra.begin(), extra.end());
    setup.stdoutFd = fd;
    setup.closeStdout = fd < 0;
    return runDtlrecWith(setup);
}

}  // namespace

TEST(FailedWrite, FullOutputFileIsAnError)
{
    for (const char* mode : {"", "-s"}) {
        SCOPED_TRACE(mode);
        std::vector<std::string> args{"-q", "--seed", "1", "-o", "/dev/full"};
        if (*mode) args.push_back(mode);
        const RunResult result = runDtlrec(args, input);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "ERROR: cannot write the report to /dev/full\n");
    }
}

TEST(FailedWrite, FullOrClosedStandardOutputIsAnError)
{
    const std::string dir = makeTempDir();
    const std::string inputPath = dir + "/in.txt";
    FILE* file = fopen(inputPath.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs(input, file);
    fclose(file);
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    for (const std::vector<std::string>& extra :
         std::vector<std::vector<std::string>>{{}, {"-q"}, {"-q", "-s"}, {"-v"}, {"-h"}}) {
        SCOPED_TRACE(testing::PrintToString(extra));
        EXPECT_EQ(runWithStdout(full, inputPath, extra), 1);
        EXPECT_EQ(runWithStdout(-1, inputPath, extra), 1);
    }
    close(full);
    unlink(inputPath.c_str());
    rmdir(dir.c_str());
}

// A write that fails ends the run after the tree it failed in, as a failure
// there would: each other output holds the trees handed to the report's
// stream (what the stream's own buffer did with them aside), the document
// and the picture closed with the line saying the run ended early.
TEST(FailedWrite, EndsEveryOutputAtTheTreeItFailedIn)
{
    const std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::string inputPath = dir + "/trees.txt";
    // More than a block of events, so that their file fails before the last tree.
    const int trees = 300;
    writeManyTrees(inputPath, trees, 200, 60);
    const EarlyEndFiles files(dir);
    struct Case {
        std::string option, error;
    };
    for (const Case& c : {Case{"-o", "cannot write the report to /dev/full"},
                          Case{"--events", "cannot write the events table to /dev/full"}})
        for (const char* threads : {"1", "3"}) {
            SCOPED_TRACE(c.option + " threads " + threads);
            std::vector<std::string> args = {"-q", "--seed", "1", "-i", inputPath, "--threads", threads};
            for (const std::string& word : files.options(c.option, "/dev/full")) args.push_back(word);
            const RunResult result = runDtlrec(args);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "ERROR: " + c.error + "\n");
            const TreesHeld held = treesHeld(files);
            EXPECT_GT(held.record, 0);
            EXPECT_LT(held.record, trees);
            if (c.option != "-o") {
                EXPECT_EQ(held.report, held.record);
            }
            if (c.option != "--events") {
                EXPECT_EQ(held.events, held.record);
            }
            EXPECT_EQ(held.familyTable, held.record);
            EXPECT_EQ(held.xml, held.record);
            expectEndedEarly(files, c.error);
        }
    std::filesystem::remove_all(dir);
}
