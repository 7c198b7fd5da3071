// A run never writes over its input, and never writes two outputs into one
// file: such a command line ends with one error naming both files, before
// any file is created or emptied.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "e2e/run_binary.h"

namespace {

// Each case builds a folder of its own with this text as in.txt, starts dtlrec there through
// runIn, and compares the error stream, the exit status and the files left behind. The first line
// is the species tree, the second a gene tree of the same shape. The input is compared with this
// same constant after the run, so one changed byte in it fails the case.
const std::string trees = "((a,b),c);\n((a,b),c);\n";

// Runs dtlrec in dir with standard input and output on the named files of
// dir ("" for /dev/null) and the error stream in dir/err.txt; the exit status.
int runIn(const std::string& dir, const std::vector<std::string>& args, const std::string& stdinName,
          const std::string& stdoutName)
{
    ProcessSetup setup;
    setup.args = {"-q", "--seed", "1"};
    setup.args.insert(setup.args.end(), args.begin(), args.end());
    setup.folder = dir;
    const int in = stdinName.empty() ? -1 : open((dir + "/" + stdinName).c_str(), O_RDONLY);
    // Without O_TRUNC, opening leaves the file's old text in place, so the later check for "kept"
    // tells whether dtlrec itself wrote there. Without O_CREAT the named file has to exist before
    // the call.
    const int out = stdoutName.empty() ? -1 : open((dir + "/" + stdoutName).c_str(), O_WRONLY | O_APPEND);
    const int err = open((dir + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    setup.stdinFd = in;
    setup.stdoutFd = out;
    setup.stderrFd = err;
    const int status = runDtlrecWith(setup);
    // An empty name left its descriptor at -1, which must not be passed to close.
    for (const int fd : {in, out, err})
        if (fd >= 0) close(fd);
    return status;
}

// The error text is held without the "ERROR: " in front and the line end, which the test adds.
struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* stdinName;   // in dir; "" for /dev/null
    const char* stdoutName;  // in dir; "" for /dev/null
    const char* error;       // the expected error line, "" for a run that succeeds
};

}  // namespace

TEST(DistinctFiles, AnOutputThatIsTheInputOrAnotherOutputIsRefusedBeforeAnythingIsWritten)
{
    const Case cases[] = {
        {"report over the input", {"-i", "in.txt", "-o", "in.txt"}, "", "", "output file in.txt is the input file in.txt"},
        {"table over the input", {"-i", "in.txt", "--events", "in.txt"}, "", "",
         "output file in.txt is the input file in.txt"},
        {"through a symbolic link", {"-i", "in.txt", "-o", "link.txt"}, "", "",
         "output file link.txt is the input file in.txt"},
        {"through a second hard link", {"-i", "in.txt", "--svg", "hard.txt"}, "", "",
         "output file hard.txt is the input file in.txt"},
        {"by another path", {"-i", "in.txt", "-o", "./in.txt"}, "", "", "output file ./in.txt is the input file in.txt"},
        {"over standard input", {"-o", "in.txt"}, "in.txt", "", "output file in.txt is the input file standard input"},
        {"over the map file", {"-i", "in.txt", "--map", "map.txt", "--transfers", "./map.txt"}, "", "",
         "output file ./map.txt is the input file map.txt"},
        {"two tables in one new file", {"-i", "in.txt", "--events", "x", "--transfers", "x"}, "", "",
         "output files x and x are the same file"},
        {"report and table in one file", {"-i", "in.txt", "-o", "x", "--events", "./x"}, "", "",
         "output files x and ./x are the same file"},
        // A quiet run whose report has a file of its own writes nothing to standard output itself.
        {"report into redirected standard output", {"-i", "in.txt", "-o", "/dev/stdout"}, "", "out.txt", ""},
        {"table into redirected standard output, report in a file",
         {"-i", "in.txt", "-o", "report.txt", "--family-table", "/dev/stdout"}, "", "out.txt", ""},
        {"table and report into redirected standard output",
         {"-i", "in.txt", "-o", "/dev/stdout", "--family-table", "out.txt"}, "", "out.txt",
         "output files /dev/stdout and out.txt are the same file"},
        {"table into redirected standard output", {"-i", "in.txt", "--events", "out.txt"}, "", "out.txt",
         "output files standard output and out.txt are the same file"},
        {"/dev/null any number of times", {"-i", "in.txt", "-o", "/dev/null", "--events", "/dev/null", "--svg", "/dev/null"},
         "", "", ""},
        {"distinct files", {"-i", "in.txt", "-o", "report.txt", "--events", "events.tsv"}, "", "out.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case keeps a file x made by one run from being taken for the output
        // of the next.
        const std::string dir = makeTempDir();
        std::ofstream(dir + "/in.txt") << trees;
        std::ofstream(dir + "/out.txt") << "kept\n";
        // A symbolic link's target is resolved from the folder holding the link, so the bare name
        // is enough here; the hard link below is made from the test's own working folder and needs
        // both full paths.
        ASSERT_EQ(symlink("in.txt", (dir + "/link.txt").c_str()), 0);
        ASSERT_EQ(link((dir + "/in.txt").c_str(), (dir + "/hard.txt").c_str()), 0);

        const int status = runIn(dir, c.args, c.stdinName, c.stdoutName);
        const std::string error = *c.error ? std::string("ERROR: ") + c.error + "\n" : "";
        EXPECT_EQ(readFile(dir + "/err.txt"), error);
        EXPECT_EQ(status, *c.error ? 1 : 0);
        EXPECT_EQ(readFile(dir + "/in.txt"), trees) << "the input was touched";
        // Runs that succeed may write to out.txt, so only refused ones must leave it untouched.
        // The name x stands for an output that did not exist before, and stat has to fail on it.
        if (*c.error) {
            EXPECT_EQ(readFile(dir + "/out.txt"), "kept\n");
            struct stat info {};
            EXPECT_NE(stat((dir + "/x").c_str(), &info), 0) << "an output was created";
        }
        EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
    }
}

TEST(DistinctFiles, AnOutputMayBeStandardOutputWhenNothingElseWritesThere)
{
    const std::string dir = makeTempDir();
    std::ofstream(dir + "/in.txt") << trees;
    std::ofstream(dir + "/out.txt") << "";
    ASSERT_EQ(runIn(dir, {"-i", "in.txt", "-o", "report.txt", "--family-table", "/dev/stdout"}, "", "out.txt"), 0);
    EXPECT_EQ(readFile(dir + "/err.txt"), "");
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the table's header is the first thing on standard output.
    EXPECT_EQ(readFile(dir + "/out.txt").rfind("tree\tfamily\t", 0), 0u) << readFile(dir + "/out.txt");
    EXPECT_NE(readFile(dir + "/report.txt").find("Reconciliation for Gene Tree 1"), std::string::npos);
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

// Both paths can be opened for reading on Linux, and it is the first read that fails: a folder
// gives EISDIR, and the process memory file gives EIO because nothing is mapped at address 0. The
// expected texts are the system's messages for these two codes.
TEST(UnreadableInput, AFolderOrAFailingDeviceEndsWithTheSystemsReason)
{
    const RunResult folder = runDtlrec({"-q", "--seed", "1", "-i", "/tmp"});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err, "ERROR: cannot read input file /tmp: Is a directory\n");
    const RunResult device = runDtlrec({"-q", "--seed", "1", "-i", "/proc/self/mem"});
    EXPECT_EQ(device.status, 1);
    EXPECT_EQ(device.err, "ERROR: cannot read input file /proc/self/mem: Input/output error\n");
}
