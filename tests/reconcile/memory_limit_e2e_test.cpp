// Tables that do not fit in the memory the process may take end the run with
// one error line naming the gene tree and the memory it needs, before they
// are allocated, not with an abort or the kernel's out-of-memory kill.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

struct LimitedRun {
    int status = -1;
    std::string err;
};

// Runs dtlrec on the input file under an address-space limit.
LimitedRun runUnderLimit(const std::string& inputPath, rlim_t bytes)
{
    const std::string errPath = inputPath + ".err";
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        std::string binary = dtlrecBinary();
        std::vector<std::string> words{"dtlrec", "-q", "--seed", "1", "--threads", "1", "-i", inputPath};
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    LimitedRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = readFile(errPath);
    unlink(errPath.c_str());
    return run;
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
        fputs(caterpillarInput(3000).c_str(), file);
        fclose(file);
    }
    // 5999 x 5999 cells of 17 bytes: 584 MiB, beyond a limit of 256 MiB.
    const LimitedRun run = runUnderLimit(inputPath, rlim_t(256) << 20);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(std::regex_match(run.err, std::regex("ERROR: gene tree 1 needs 584 MiB of memory for its cost "
                                                     "tables, but only [0-9]+ MiB are available\n")))
        << run.err;
    unlink(inputPath.c_str());
    rmdir(dir.c_str());
}
