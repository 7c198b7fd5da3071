// A report that cannot be written ends the run with an error, not with success.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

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
