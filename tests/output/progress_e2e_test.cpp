// The progress line: on a terminal it shows the trees done and is erased at
// the end; with -q, or when the error stream is not a terminal (every other
// test), nothing is written.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/run_binary.h"

namespace {

// Runs dtlrec with its error stream on a new pseudo-terminal; what the
// terminal received.
std::string errorStreamOnTerminal(const std::string& inputPath, const std::vector<std::string>& extra)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no pseudo-terminal";
    const std::string slavePath = ptsname(master);
    const pid_t pid = fork();
    if (pid == 0) {
        const int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
        dup2(slave, 2);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        std::vector<std::string> words{"dtlrec", "--seed", "1", "-i", inputPath};
        words.insert(words.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::string binary = dtlrecBinary();
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    std::string received;
    char buffer[4096];
    while (true) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the child has closed the terminal
        received.append(buffer, static_cast<size_t>(n));
    }
    waitpid(pid, nullptr, 0);
    close(master);
    return received;
}

class ProgressLine : public testing::Test {
protected:
    void SetUp() override
    {
        dir = makeTempDir();
        inputPath = dir + "/in.txt";
        std::string input = "((a,b),(c,d));\n";
        for (int i = 0; i < 50; ++i) input += i % 2 ? "((a,c),(b,d));\n" : "[&U]((a,b),(c,a));\n";
        FILE* file = fopen(inputPath.c_str(), "w");
        fputs(input.c_str(), file);
        fclose(file);
    }
    void TearDown() override
    {
        unlink(inputPath.c_str());
        rmdir(dir.c_str());
    }
    std::string dir, inputPath;
};

}  // namespace

TEST_F(ProgressLine, ShownOnATerminalAndErasedAtTheEnd)
{
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        const std::string shown = errorStreamOnTerminal(inputPath, {"--threads", threads});
        EXPECT_NE(shown.find("\r\033[K50 of 50 gene trees, "), std::string::npos) << shown;
        EXPECT_NE(shown.find(" elapsed, about 0s left"), std::string::npos) << shown;
        ASSERT_GE(shown.size(), 4u);
        EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << "the line is erased at the end";
        EXPECT_EQ(shown.find('\n'), std::string::npos) << "one line only";
    }
}

TEST_F(ProgressLine, NotShownWhenQuiet)
{
    EXPECT_EQ(errorStreamOnTerminal(inputPath, {"-q"}), "");
}

TEST_F(ProgressLine, ErasedBeforeAnErrorIsWritten)
{
    // Gene trees that need no event, then one that can only be reconciled at
    // an unreachable cost.
    std::string input = "((a,b),(c,d));\n";
    for (int i = 0; i < 25; ++i) input += "((a,b),(c,d));\n";
    input += "(a,a);\n";
    FILE* file = fopen(inputPath.c_str(), "w");
    fputs(input.c_str(), file);
    fclose(file);
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        const std::string shown =
            errorStreamOnTerminal(inputPath, {"--threads", threads, "-D=300000000", "-T=300000000"});
        const size_t error = shown.find("ERROR: gene tree 26 has no reconciliation cheaper than 214748364");
        ASSERT_NE(error, std::string::npos) << shown;
        ASSERT_GE(error, 4u);
        EXPECT_EQ(shown.substr(error - 4, 4), "\r\033[K") << "the error starts on an erased line: " << shown;
    }
}
