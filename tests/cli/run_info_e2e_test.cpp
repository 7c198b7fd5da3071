// --run-info: the record of a run as JSON, which holds the settings in force
// and repeats the run from the file alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace {

// The words of the JSON array under key (strings without escapes).
std::vector<std::string> arrayOf(const std::string& json, const std::string& key)
{
    std::vector<std::string> words;
    // The search text ends with the opening bracket, so a key that is absent or whose value is
    // null gives an empty list.
    size_t at = json.find("\"" + key + "\": [");
    if (at == std::string::npos) return words;
    const size_t end = json.find(']', at);
    // Moves from the key's opening quote to the bracket. Without this step the first quote found
    // would be the one that closes the key.
    at = json.find('[', at);
    while (true) {
        const size_t open = json.find('"', at + 1);
        // A quote past the closing bracket belongs to the next key: in "k": ["a", "b"], "m" the
        // loop takes a and b and stops at the quote of m. The end is the first ] after the key, so
        // a word must not hold one.
        if (open == std::string::npos || open > end) break;
        const size_t close = json.find('"', open + 1);
        words.push_back(json.substr(open + 1, close - open - 1));
        at = close;
    }
    return words;
}

// Settings in force include those the command line leaves out: --add, --newick and --map are not
// given here, yet the record must hold 2, standard and null for them. One of the five families is
// skipped under --keep-going, which gives the exit status 3 both to the process and in the record.
TEST(RunInfo, HoldsTheSettingsInForce)
{
    const std::string dir = makeTempDir();
    const std::string fixture = sourceDir() + "/tests/data/families/";
    const RunResult run = runDtlrec({"-q", "-s", "--seed", "77", "-D", "4", "-T=5", "-L", "2", "--type", "1", "--thr",
                                     "3", "--threads", "2", "--recipients", "incomparable", "--keep-going",
                                     "--species", fixture + "species.nwk", "--families",
                                     fixture + "families_broken.txt", "--family-table", dir + "/t.tsv",
                                     "--run-info", dir + "/run.json"});
    EXPECT_EQ(run.status, 3);
    const std::string json = readFile(dir + "/run.json");
    // The comma after a number is part of the text searched for, so that 77 does not also match
    // 770. The exit status is followed by the closing brace and the end of the line, which shows
    // that it is the last field.
    for (const std::string& field :
         {std::string("\"seed\": 77,"), std::string("\"seed_from_clock\": false,"),
          std::string("\"duplication_cost\": 4,"), std::string("\"transfer_cost\": 5,"), std::string("\"loss_cost\": 2,"),
          std::string("\"transfer_cost_type\": 1,"), std::string("\"threshold\": 3,"),
          std::string("\"additional_transfer_cost\": 2,"), std::string("\"threads\": 2,"),
          std::string("\"recipients\": \"incomparable\","), std::string("\"newick\": \"standard\","),
          std::string("\"keep_going\": true,"), std::string("\"quiet\": true,"), std::string("\"summary\": true"),
          std::string("\"family_table\": \"" + dir + "/t.tsv\""), std::string("\"species\": \"" + fixture + "species.nwk\","),
          std::string("\"families_read\": 5,"), std::string("\"families_reconciled\": 4,"),
          std::string("\"families_skipped\": 1,"), std::string("\"exit_status\": 3\n}\n"), std::string("\"map\": null,")})
        EXPECT_NE(json.find(field), std::string::npos) << field << "\n" << json;
    // Order and repeats count: the list has five entries, as many as families_read, and rooted.nwk
    // stands in it twice.
    EXPECT_EQ(arrayOf(json, "gene_tree_files"),
              (std::vector<std::string>{fixture + "raxml.nwk", fixture + "iqtree.nwk", fixture + "rooted.nwk",
                                        fixture + "nospecies.nwk", fixture + "rooted.nwk"}));
    // The totals are those of -s.
    const std::string summary = run.out.substr(run.out.find("cost: ") + 6);
    // The number runs from after "cost: " (6 characters) to the next blank: "cost: 4
    // (Duplications: 1, ..." gives 4.
    const std::string cost = summary.substr(0, summary.find(' '));
    EXPECT_NE(json.find("\"totals\": {\"cost\": " + cost + ", "), std::string::npos) << json;
    std::filesystem::remove_all(dir);
}

// The files of the optimal reconciliations are named only by a run that
// writes them, so that the record of any other run keeps its keys.
TEST(RunInfo, NamesTheFilesOfTheOptimalReconciliations)
{
    const std::string dir = makeTempDir();
    const std::string input = sourceDir() + "/examples/basic.txt";
    ASSERT_EQ(runDtlrec({"-q", "-i", input, "--run-info", dir + "/plain.json"}).status, 0);
    // The key itself must be absent here, not merely null as it is in the second run below.
    EXPECT_EQ(readFile(dir + "/plain.json").find("\"support\""), std::string::npos);
    ASSERT_EQ(runDtlrec({"-q", "-i", input, "--sample", "4", "--sample-file", dir + "/k.tsv", "--run-info",
                         dir + "/run.json"})
                  .status,
              0);
    const std::string json = readFile(dir + "/run.json");
    // Once one of these files is asked for, the others appear as null. The 4 is followed directly
    // by a line break, so samples closes its object.
    for (const std::string& field : {std::string("\"support\": null,"), "\"sample_file\": \"" + dir + "/k.tsv\",",
                                     std::string("\"median\": null,"), std::string("\"samples\": 4\n")})
        EXPECT_NE(json.find(field), std::string::npos) << field << "\n" << json;
    std::filesystem::remove_all(dir);
}

// The page and the folder of pictures are named after the other outputs, and
// only by a run that writes them.
TEST(RunInfo, NamesThePageAndTheFolderOfPicturesWhenWritten)
{
    const std::string dir = makeTempDir();
    const std::string input = sourceDir() + "/examples/basic.txt";
    ASSERT_EQ(runDtlrec({"-q", "-i", input, "--run-info", dir + "/plain.json"}).status, 0);
    // The brace right after family_table shows that no further key follows it in this object.
    EXPECT_NE(readFile(dir + "/plain.json").find("\"family_table\": null\n  },"), std::string::npos);
    ASSERT_EQ(runDtlrec({"-q", "-i", input, "--html", dir + "/r.html", "--svg-dir", dir + "/p", "--run-info",
                         dir + "/run.json"})
                  .status,
              0);
    const std::string json = readFile(dir + "/run.json");
    // One text covers both keys, so it also fixes their order: svg_dir comes before html although
    // the command line gives --html first.
    EXPECT_NE(json.find("\"family_table\": null,\n    \"svg_dir\": \"" + dir + "/p\",\n    \"html\": \"" + dir +
                        "/r.html\"\n  },"),
              std::string::npos)
        << json;
    std::filesystem::remove_all(dir);
}

// A run whose seed came from the clock is repeated by the record's command line.
TEST(RunInfo, RepeatsARunWithTheSeedOfTheClock)
{
    const std::string dir = makeTempDir();
    const std::string input = dir + "/in.txt";
    {
        // The gene tree pairs a with c where the species tree pairs a with b, and it is read six
        // times. On trees without any choice to make, two equal runs would say little about the
        // seed.
        std::string text = "(((a,b),(c,d)),((e,f),(g,h)));\n";
        for (int i = 0; i < 6; ++i) text += "[&U]((((a,c),(e,g)),((b,h),(d,f))),(((a,g),(c,e)),((b,f),(d,h))));\n";
        std::FILE* file = std::fopen(input.c_str(), "w");
        std::fputs(text.c_str(), file);
        // The file must be closed before the run, or the text could still sit in this process's
        // buffer when the program reads it.
        std::fclose(file);
    }
    // No --seed is given, which is what makes the program take one from the clock.
    const RunResult first = runDtlrec({"-q", "-i", input, "--events", dir + "/e1.tsv", "--run-info", dir + "/run.json"});
    ASSERT_EQ(first.status, 0);
    const std::string json = readFile(dir + "/run.json");
    EXPECT_NE(json.find("\"seed_from_clock\": true,"), std::string::npos);
    std::vector<std::string> repeat = arrayOf(json, "repeat_command_line");
    // At least the program name and one argument. The erase below would be undefined on an empty
    // list.
    ASSERT_GE(repeat.size(), 2u);
    // runDtlrec takes the arguments alone.
    repeat.erase(repeat.begin());  // the program name
    // Only the outputs get new names; the input and the recorded seed stay as they are. With the
    // old names the second run would overwrite e1.tsv, and the comparison below would set a file
    // against itself.
    for (std::string& word : repeat)
        if (word == dir + "/e1.tsv") word = dir + "/e2.tsv";
        else if (word == dir + "/run.json") word = dir + "/run2.json";
    const RunResult again = runDtlrec(repeat);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(readFile(dir + "/e2.tsv"), readFile(dir + "/e1.tsv"));
    // Two empty files would also be equal, so the first must hold something.
    EXPECT_NE(readFile(dir + "/e1.tsv"), "");
    std::filesystem::remove_all(dir);
}

// A failed run leaves its record too, with the status, the error's message
// and what the trees before the failure made.
TEST(RunInfo, IsWrittenAfterAFailureWithTheError)
{
    const std::string dir = makeTempDir();
    const std::string record = dir + "/run.json";
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string tail;  // the record's end
    };
    const std::vector<Row> rows = {
        {"a tree that fails",
         {"-D=2000000000"},
         "((a,b),c);\n((a,b),c);\n(a,a);\n((a,b),c);\n",
         "  \"families_read\": 3,\n  \"families_reconciled\": 1,\n  \"families_skipped\": 0,\n"
         "  \"totals\": {\"cost\": 0, \"duplications\": 0, \"transfers\": 0, \"losses\": 0},\n"
         "  \"elapsed_seconds\": T,\n  \"exit_status\": 1,\n"
         "  \"error\": \"gene tree 2 has no reconciliation cheaper than 214748364\"\n}\n"},
        {"an unknown argument",
         {"--bogus"},
         "((a,b),c);\n((a,b),c);\n",
         "  \"exit_status\": 1,\n"
         "  \"error\": \"Unknown argument --bogus\\u000aTry dtlrec --help for a list of arguments\"\n}\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"-q", "-s", "--seed", "1", "--run-info", record};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const RunResult run = runDtlrec(args, row.input);
        EXPECT_EQ(run.status, 1);
        // The elapsed time differs from run to run, so it becomes T before the comparison. A
        // record without the field passes through unchanged.
        const std::string json =
            std::regex_replace(readFile(record), std::regex("\"elapsed_seconds\": [0-9.]+"), "\"elapsed_seconds\": T");
        // Guards the subtraction below: with a record shorter than the tail the unsigned
        // difference would wrap around and substr would throw. Both rows write to the same path,
        // and as their tails differ, a record left from the first cannot pass for the second.
        ASSERT_GE(json.size(), row.tail.size()) << json;
        EXPECT_EQ(json.substr(json.size() - row.tail.size()), row.tail);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
