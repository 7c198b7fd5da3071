// A shard's folder is its own while the shard runs, its file is never one of
// the outputs of its shard or of a merge, and a merge refuses a shard file
// that was changed after it was written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e/run_binary.h"
#include "shards/checksum.h"

namespace {

const std::string kInput =
    "(((a:1,b:1):1,c:2):1,(d:2,e:2):1);\n[&U](((a,d),c),(b,e));\n((a,b),(c,(d,e)));\n((a,e),(a,(b,d)));\n";

class ShardFolder : public testing::Test {
protected:
    void SetUp() override
    {
        dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
        input = dir + "/input.txt";
        std::ofstream(input) << kInput;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> base() const
    {
        return {"-q", "--seed", "4", "-i", input, "--support", "/dev/null", "--median", "/dev/null"};
    }
    std::vector<std::string> with(std::vector<std::string> words, const std::vector<std::string>& more) const
    {
        words.insert(words.end(), more.begin(), more.end());
        return words;
    }
    std::string shard(int k) const { return dir + "/s" + std::to_string(k); }
    void runShards()
    {
        for (int k = 1; k <= 2; ++k)
            ASSERT_EQ(runDtlrec(with(base(), {"--shard", std::to_string(k) + "/2", "--shard-dir", shard(k)})).status, 0);
    }

    std::string dir, input;
};

// The second shard into a folder in use refuses at once and leaves the
// first one's file alone. The first reads its trees from a named pipe that
// the test holds open, so it runs, its folder locked, until the test lets it end.
TEST_F(ShardFolder, OneShardAtATime)
{
    const std::string fifo = dir + "/trees";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = shard(1);
    RunningDtlrec first({"--seed", "4", "-i", fifo, "--shard", "1/2", "--shard-dir", folder});
    int writer = -1;
    for (int waited = 0; (writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && waited < 60000; ++waited)
        usleep(1000);
    ASSERT_GE(writer, 0);
    ASSERT_TRUE(first.waitForOutput("Random seed: 4\n"));

    const RunResult second = runDtlrec({"-q", "--seed", "4", "-i", input, "--shard", "1/2", "--shard-dir", folder});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "ERROR: shard folder " + folder + " is in use by another run\n");
    EXPECT_TRUE(std::filesystem::exists(folder + "/shard.txt.partial"));

    ASSERT_EQ(write(writer, kInput.data(), kInput.size()), static_cast<ssize_t>(kInput.size()));
    close(writer);
    EXPECT_EQ(first.finish().status, 0);
    // The lock goes with the shard: the folder takes the next one.
    EXPECT_EQ(runDtlrec({"-q", "--seed", "4", "-i", input, "--shard", "1/2", "--shard-dir", folder}).status, 0);
    EXPECT_EQ(runDtlrec({"-q", "--seed", "4", "-i", input, "--shard", "2/2", "--shard-dir", shard(2)}).status, 0);
    EXPECT_EQ(runDtlrec({"-q", "--seed", "4", "-i", input, "--merge", folder + "," + shard(2)}).out,
              runDtlrec({"-q", "--seed", "4", "-i", input}).out);
}

// What a merge or a shard reads or writes for itself is never an output:
// the run is refused before any file is emptied.
TEST_F(ShardFolder, OutputsThatAreTheShardsFiles)
{
    runShards();
    const std::string list = dir + "/list.txt";
    std::ofstream(list) << shard(1) << "\n" << shard(2) << "\n";
    const std::string kept = shard(1) + "/shard.txt";
    std::filesystem::create_directory(dir + "/q");
    std::ofstream(dir + "/q/shard.txt.partial") << "records";
    struct Refusal {
        std::vector<std::string> args;
        std::string file;  // named twice in the error, and unchanged
    };
    const std::vector<Refusal> refusals{
        {with(base(), {"--merge", shard(1) + "," + shard(2), "-o", kept}), kept},
        {with(base(), {"--merge", shard(1) + "," + shard(2), "--events", kept}), kept},
        {with(base(), {"--merge-list", list, "--transfers", list}), list},
        {with(base(), {"--merge-list", list, "--family-table", shard(2) + "/shard.txt"}), shard(2) + "/shard.txt"},
        {with(base(), {"--shard", "1/2", "--shard-dir", dir + "/q", "--events", dir + "/q/shard.txt.partial"}),
         dir + "/q/shard.txt.partial"},
        {with(base(), {"--shard", "1/2", "--shard-dir", shard(1), "-o", kept}), kept},
    };
    for (const Refusal& refusal : refusals) {
        const std::string before = readFile(refusal.file);
        const RunResult result = runDtlrec(refusal.args);
        EXPECT_EQ(result.status, 1) << refusal.file;
        EXPECT_EQ(result.err, "ERROR: output file " + refusal.file + " is the input file " + refusal.file + "\n");
        EXPECT_EQ(readFile(refusal.file), before) << refusal.file;
    }
}

// The file with every record's checksum and the file's made anew, as one
// who edits a file by a program that knows the format would leave it.
std::string resealed(const std::string& text)
{
    std::istringstream in(text);
    std::string out;
    Checksum record, file;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("sum\t", 0) == 0) {
            line = "sum\t" + record.hex();
            record = Checksum();
        } else if (line.rfind("end\t", 0) == 0) {
            line = line.substr(0, line.rfind('\t')) + "\t" + file.hex();
        } else {
            record.add(line + "\n");
        }
        if (line.rfind("end\t", 0) != 0) file.add(line + "\n");
        out += line + "\n";
    }
    return out;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(ShardFolder, ChangedRecordsAreRefused)
{
    runShards();
    const std::string file = shard(1) + "/shard.txt";
    const std::string text = readFile(file);
    const std::string merge = shard(1) + "," + shard(2);
    const RunResult one = runDtlrec(with(base(), {"--merge", merge}));
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(text, resealed(text));
    const std::string prefix = "ERROR: shard folder " + shard(1) + ": line ";
    struct Change {
        const char* what;
        std::string text;
        std::string error;  // after the prefix
    };
    const std::string tree = "tree\t1\t6\t0\t2\t0\t0\t1\t5\t9\n";
    const std::vector<Change> changes{
        {"a digit", replaced(text, tree, "tree\t1\t7\t0\t2\t0\t0\t1\t5\t9\n"),
         "7 of " + file + " cannot be read: its record does not match its checksum\n"},
        {"a record removed", text.substr(0, text.find(tree)) + text.substr(text.find("end\t")),
         "7 of " + file + " cannot be read: the file does not match its checksum: a record is missing, added or moved\n"},
        {"the cost, with its losses", resealed(replaced(text, tree, "tree\t1\t10\t0\t2\t0\t4\t1\t5\t9\n")),
         "7 of " + file + " cannot be read: its cost and counts are not those of its events\n"},
        {"a count negative", resealed(replaced(text, tree, "tree\t1\t6\t0\t2\t-1\t0\t1\t5\t9\n")),
         "7 of " + file + " cannot be read: its cost and counts are not those of its events\n"},
        {"a speciation made a duplication", resealed(replaced(text, "\n1\t2\t0\t4\t3\t", "\n1\t2\t1\t4\t3\t")),
         "8 of " + file + " cannot be read: an event does not fit the species tree\n"},
        {"a leaf moved", resealed(replaced(text, "\n7\t4\t-1\t", "\n7\t3\t-1\t")),
         "8 of " + file + " cannot be read: a gene leaf is not at its species\n"},
        {"the count of reconciliations", resealed(replaced(text, "space\t1\t", "space\t-7\t")),
         "17 of " + file + " cannot be read\n"},
        {"a support", resealed(replaced(text, "\n0\t0\t1\t-1\t1\t1\n", "\n0\t0\t1\t-1\t1\t7.5\n")),
         "21 of " + file + " cannot be read: a support is not its count over the total\n"},
        {"an earlier format", replaced(text, "dtlrec shard format 2", "dtlrec shard format 1"), ""},
    };
    for (const Change& change : changes) {
        std::ofstream(file, std::ios::trunc | std::ios::binary) << change.text;
        const RunResult result = runDtlrec(with(base(), {"--merge", merge}));
        EXPECT_EQ(result.status, 1) << change.what;
        EXPECT_EQ(result.out, "") << change.what;
        if (change.error.empty())
            EXPECT_EQ(result.err, "ERROR: shard folder " + shard(1) +
                                      " holds a shard of another format (dtlrec shard format 1; this dtlrec reads "
                                      "dtlrec shard format 2): run its shard again\n");
        else
            EXPECT_EQ(result.err, prefix + change.error) << change.what;
    }
}

}  // namespace
