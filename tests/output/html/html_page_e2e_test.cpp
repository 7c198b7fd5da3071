// The run as one page (--html): every family in its table, the pictures of
// the costliest families (or of those chosen), the record with the skipped
// trees among the warnings, nothing fetched from elsewhere, and the same
// page for every number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "e2e/run_binary.h"

namespace {

// A species tree of 12 leaves and count gene trees of 4 to 23 leaves over them.
std::string manyTrees(int count)
{
    // The seed is fixed and numbers are drawn as rng() % n, not through a distribution, so the
    // input is the same with every standard library.
    std::mt19937 rng(17);
    // Joins two random parts until one is left, so n names take n - 1 joins and give a binary
    // tree; parts must not be empty, as front() is read. The part to attach is swapped to the back
    // and copied, because pop_back destroys it. From S1, S2, S3, picking S1 and then S3 leaves
    // (S3,S1) and S2.
    auto randomTree = [&](std::vector<std::string> parts) {
        while (parts.size() > 1) {
            std::swap(parts[rng() % parts.size()], parts.back());
            const std::string last = parts.back();
            parts.pop_back();
            std::string& other = parts[rng() % parts.size()];
            other.insert(0, 1, '(');
            other += ',';
            other += last;
            other += ')';
        }
        return parts.front() + ";\n";
    };
    std::vector<std::string> species;
    for (int s = 1; s <= 12; ++s) species.push_back(std::string(1, 'S').append(std::to_string(s)));
    std::string input = randomTree(species);
    for (int t = 0; t < count; ++t) {
        std::vector<std::string> leaves;
        // Species are drawn with replacement, so a gene tree can hold several genes of one
        // species. Tree t = 25 has 4 + 25 % 20 = 9 leaves.
        for (int l = 0; l < 4 + t % 20; ++l) leaves.push_back(species[rng() % species.size()]);
        input += randomTree(leaves);
    }
    return input;
}

struct PageRun {
    RunResult run;
    std::string page, table;
};

// In a folder of its own, or in the one given (the page names its files).
PageRun runPage(std::vector<std::string> args, const std::string& input, std::string dir = "")
{
    // Only a folder made here is removed at the end; one passed in stays for the caller, who may
    // run in it again.
    const bool own = dir.empty();
    if (own) dir = makeTempDir();
    for (const std::string& word : {std::string("-q"), std::string("-o"), std::string("/dev/null"),
                                    std::string("--html"), dir + "/page.html", std::string("--family-table"),
                                    dir + "/families.tsv"})
        args.push_back(word);
    // Braced initialisers are evaluated from left to right, so the run has ended before its two
    // files are read.
    PageRun result{runDtlrec(args, input), readFile(dir + "/page.html"), readFile(dir + "/families.tsv")};
    if (own) std::filesystem::remove_all(dir);
    return result;
}

// Collects the family names of the picture templates. As a set it ignores their order and repeats.
// The regex is a named object because the iterators keep a pointer to it.
std::set<std::string> pictured(const std::string& page)
{
    std::set<std::string> names;
    const std::regex tag("<template class=\"family-picture\" data-family=\"([^\"]*)\">");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), tag); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

// The families of the table, the costliest first, the earlier first among equals.
std::vector<std::string> byCost(const std::string& table)
{
    // Field 6 is the cost and field 0 the family's number. The cost is negated so that one
    // ascending sort puts high costs first and, on a tie, the lower number: families 2, 3 and 5
    // with costs 9, 12 and 9 give (-12,3), (-9,2), (-9,5).
    std::vector<std::pair<long long, int>> rows;
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        rows.push_back({-std::stoll(fields[6]), std::stoi(fields[0])});
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> names;
    for (const auto& row : rows) names.push_back(std::to_string(row.second));
    return names;
}

TEST(HtmlPage, PicturesTheCostliestOrTheChosenFamilies)
{
    const std::string input = manyTrees(60);
    const PageRun page = runPage({"--seed", "4"}, input);
    ASSERT_EQ(page.run.status, 0) << page.run.err;
    const std::vector<std::string> costliest = byCost(page.table);
    // Without --html-families the page pictures 50 of the 60 families. Comparing sets checks which
    // ones they are, not their order in the page.
    EXPECT_EQ(pictured(page.page), std::set<std::string>(costliest.begin(), costliest.begin() + 50));
    EXPECT_EQ(pictured(runPage({"--seed", "4", "--html-families", "all"}, input).page).size(), 60u);
    EXPECT_EQ(pictured(runPage({"--seed", "4", "--html-families", "3,5"}, input).page),
              (std::set<std::string>{"3", "5"}));
    const PageRun unknown = runPage({"--seed", "4", "--html-families", "3,61"}, input);
    EXPECT_EQ(unknown.run.err, "WARNING: --html-families 61: no family of that name\n");
}

TEST(HtmlPage, HoldsEveryFamilyTheRecordAndNothingFromElsewhere)
{
    // The first line is the species tree, so families 1 to 3 are the lines after it. No species is
    // called zzz, so family 2 is skipped; --keep-going lets the run go on, and it ends with status
    // 3.
    const std::string input = "((a,b),c);\n(a,b);\n(a,zzz);\n((a,a),c);\n";
    const PageRun page = runPage({"--seed", "9", "--keep-going", "--threads", "2"}, input);
    ASSERT_EQ(page.run.status, 3) << page.run.err;
    const std::string& html = page.page;
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
    for (const char* row : {"<tr data-family=\"1\">", "<tr class=\"skipped\" data-family=\"2\">",
                            "<tr data-family=\"3\">"})
        EXPECT_NE(html.find(row), std::string::npos) << row;
    EXPECT_NE(html.find("<li>gene tree 2 skipped: species &quot;zzz&quot; is not covered"), std::string::npos);
    EXPECT_NE(html.find("<tr><th>seed</th><td>9</td></tr>"), std::string::npos);
    EXPECT_NE(html.find("<td>2 reconciled, 1 skipped</td>"), std::string::npos);
    // The command line as given, without the threads, which do not change the page.
    EXPECT_NE(html.find("<tr><th>command line</th><td>dtlrec --seed 9 --keep-going -q -o"), std::string::npos);
    EXPECT_EQ(html.find("<?xml"), std::string::npos);
    // Nothing to fetch: the only address is the SVG namespace.
    std::string rest = html;
    // 26 is the length of the namespace address. Once its copies are cut out, an "http:" that is
    // still found belongs to some other address.
    for (size_t at; (at = rest.find("http://www.w3.org/2000/svg")) != std::string::npos;) rest.erase(at, 26);
    for (const char* fetched : {"http:", "https:", "src=", "<link", "@import", "url(http"})
        EXPECT_EQ(rest.find(fetched), std::string::npos) << fetched;
}

TEST(HtmlPage, IsTheSameForEveryNumberOfThreads)
{
    const std::string input = manyTrees(30);
    // One folder serves all three runs: the page holds the paths of its files, so separate folders
    // alone would make the pages differ.
    const std::string dir = makeTempDir();
    const std::string one = runPage({"--seed", "5", "--threads", "1"}, input, dir).page;
    // Two empty pages would be equal too, so an empty first page ends the test here.
    ASSERT_FALSE(one.empty());
    for (const char* threads : {"2", "8"})
        EXPECT_TRUE(runPage({"--seed", "5", "--threads", threads}, input, dir).page == one) << threads;
    std::filesystem::remove_all(dir);
}

// The page and the folder of pictures a merge of shards writes are those of one process.
TEST(HtmlPage, IsTheSameAfterAMergeOfShards)
{
    const std::string dir = makeTempDir();
    // The temporary stream is closed at the end of this statement, so the input is complete on
    // disk before the run opens it.
    std::ofstream(dir + "/in.txt") << manyTrees(20);
    const std::vector<std::string> run{"-q", "--seed", "6", "-i", dir + "/in.txt", "-o", "/dev/null", "--html",
                                       dir + "/page.html", "--svg-dir", dir + "/pictures"};
    ASSERT_EQ(runDtlrec(run).status, 0);
    const std::string page = readFile(dir + "/page.html");
    // The merge is given the same --svg-dir, so the first run's pictures are moved aside; left in
    // place, they could pass for the merge's own.
    std::filesystem::rename(dir + "/pictures", dir + "/one");
    for (const char* shard : {"1", "2", "3"})
        ASSERT_EQ(runDtlrec({"-q", "--seed", "6", "-i", dir + "/in.txt", "--shard", std::string(shard) + "/3",
                             "--shard-dir", dir + "/shard" + shard})
                      .status,
                  0);
    std::vector<std::string> merge = run;
    merge.push_back("--merge");
    merge.push_back(dir + "/shard1," + dir + "/shard2," + dir + "/shard3");
    const RunResult merged = runDtlrec(merge);
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_TRUE(readFile(dir + "/page.html") == page);
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/one")) {
        ++pictures;
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(readFile(dir + "/pictures/" + name), readFile(entry.path().string())) << name;
    }
    // One picture for each of the 20 gene trees. The count also keeps an empty folder from
    // passing, as the loop would then compare nothing.
    EXPECT_EQ(pictures, 20);
    std::filesystem::remove_all(dir);
}

// A run that fails at gene tree 2 leaves the page of gene tree 1, saying so,
// the same for every number of threads; --outdir writes it as report.html.
TEST(HtmlPage, AfterAFailureHoldsTheTreesBeforeIt)
{
    const std::string dir = makeTempDir();
    // The gene tree ((a,b),c) matches the species tree and needs no duplication or transfer. (a,a)
    // holds two genes of one species, and both events are priced at 300000000, above the bound of
    // 214748364 that the error text in outputs_e2e_test.cpp names.
    const std::string input = "((a,b),c);\n((a,b),c);\n(a,a);\n((a,b),c);\n";
    std::string one;
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        const RunResult run = runDtlrec({"-q", "--seed", "1", "-D=300000000", "-T=300000000", "--threads", threads,
                                         "-o", "/dev/null", "--outdir", dir},
                                        input);
        EXPECT_EQ(run.status, 1);
        const std::string page = readFile(dir + "/report.html");
        EXPECT_NE(page.find("<tr><th>ended early</th>"), std::string::npos);
        EXPECT_NE(page.find("<td>1 reconciled, 0 skipped</td>"), std::string::npos);
        EXPECT_NE(page.find("</html>\n"), std::string::npos);
        // The page of the single-threaded run is kept, and the page with 4 threads must equal it.
        if (one.empty()) one = page;
        EXPECT_TRUE(page == one);
    }
    std::filesystem::remove_all(dir);
}

TEST(HtmlPage, ChoiceNeedsThePage)
{
    EXPECT_EQ(runDtlrec({"-q", "--html-families", "all"}, "(a,b);\n(a,b);\n").err,
              "ERROR: option --html-families needs --html\n");
    EXPECT_EQ(runDtlrec({"-q", "--html", "/tmp/x.html", "--html-families", ","}, "(a,b);\n(a,b);\n").err,
              "ERROR: invalid value of argument --html-families ,\n");
}

}  // namespace
