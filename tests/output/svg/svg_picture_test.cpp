// The picture of a run: a well-formed document whose per-branch numbers are
// those of the species-counts table of the same run, whose arrows are the
// most frequent donor-recipient pairs of the transfers table, which draws a
// gene tree only when the run has a single one, and which is the same for
// every number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <sstream>

#include "e2e/run_binary.h"

namespace {

using Row = std::vector<std::string>;

// The first line is the species tree and the rest are gene trees, here two of them, so the run has
// no single gene tree to draw.
const char kSmall[] = "((a,b),c);\n((a,a),c);\n[&U]((a,c),(b,c));\n";
// A species tree followed by exactly one gene tree, the case in which the picture holds a gene
// tree and no highways.
const char kSingle[] =
    "(((human:1,chimp:1):2,(mouse:2,rat:2):1):1,chicken:4);\n"
    "(((human,chimp),((human,chimp),(mouse,chimp))),(rat,chicken));\n";

// The result of one run with the texts of the three files it wrote, so a test can compare the
// picture with tables of the very same run.
struct PictureRun {
    RunResult run;
    std::string svg, counts, transfers;
};

// Runs the program on input with args and the three output options added, and reads the files
// back. Callers must not pass --svg, --species-counts or --transfers themselves.
PictureRun runPicture(const std::vector<std::string>& args, const std::string& input)
{
    const std::string dir = makeTempDir();
    std::vector<std::string> words = args;
    // The option words go in first and the paths are then slotted between them. After the loop the
    // list ends in --svg --species-counts --transfers; end() - 2 is the place right after --svg,
    // and once that path is in, end() - 1 is the place right after --species-counts. The order of
    // the three steps matters, because these positions are counted from the end.
    for (const char* word : {"-q", "--svg", "--species-counts", "--transfers"}) words.push_back(word);
    words.insert(words.end() - 2, dir + "/picture.svg");
    words.insert(words.end() - 1, dir + "/counts.tsv");
    words.push_back(dir + "/transfers.tsv");
    // The members are initialised in braces, which fixes evaluation from left to right: the run is
    // finished before the first file is read. Plain function arguments would not promise that
    // order.
    PictureRun result{runDtlrec(words, input), readFile(dir + "/picture.svg"), readFile(dir + "/counts.tsv"),
                      readFile(dir + "/transfers.tsv")};
    // The texts are already held in result, so the directory can go before the caller looks at
    // them.
    std::filesystem::remove_all(dir);
    return result;
}

// Splits a tab-separated table into rows of text fields, without its header. Empty fields between
// tabs are kept, but an empty field after a last tab is not, so such a row comes out one field
// short. A table that is empty or only a header gives no rows.
std::vector<Row> tableRows(const std::string& table)
{
    std::vector<Row> rows;
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        Row row;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '\t')) row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

// The attribute values of every element that begins with start, in order.
std::vector<Row> elements(const std::string& svg, const std::string& start, const std::vector<std::string>& names)
{
    std::vector<Row> found;
    // start is matched as plain text, so callers close the quote of the class value in it;
    // otherwise a longer class name with the same beginning would be found too.
    for (size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
        // The tag ends at the first '>' after its start, so this relies on attribute values
        // holding no bare '>'.
        const std::string tag = svg.substr(at, svg.find('>', at) - at);
        Row values;
        for (const std::string& name : names) {
            // The space before the name and the =" after it make the whole name match: "species"
            // is not found inside data-species.
            const size_t key = tag.find(" " + name + "=\"");
            if (key == std::string::npos) {
                // A marker instead of an empty text keeps the columns in place and tells an absent
                // attribute from one with an empty value.
                values.push_back("<missing>");
                continue;
            }
            // The 3 stands for the space, the equals sign and the opening quote. For data-count,
            // of 10 characters, the value begins 13 characters after key.
            const size_t begin = key + name.size() + 3;
            values.push_back(tag.substr(begin, tag.find('"', begin) - begin));
        }
        found.push_back(values);
    }
    return found;
}

// Every start tag closed in order; "" when they are, else the first fault.
std::string tagBalance(const std::string& svg)
{
    // The names of the elements still open, the innermost last; a closing tag must name the last
    // one.
    std::vector<std::string> open;
    // Group 1 is the slash of a closing tag, group 2 the name, group 3 the slash of a self-closing
    // tag. The middle part is lazy so that a final slash falls into group 3. A letter must follow
    // the bracket, so the XML declaration is passed over.
    const std::regex tag("<(/?)([A-Za-z][A-Za-z0-9-]*)[^>]*?(/?)>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[3] == "/") continue;
        if (m[1] == "") open.push_back(m[2]);
        else if (open.empty() || open.back() != m[2]) return "unexpected </" + m[2].str() + ">";
        else open.pop_back();
    }
    // What is left was opened but not closed; the innermost such element is reported.
    return open.empty() ? "" : "<" + open.back() + "> not closed";
}

// Asks the shell whether it finds the command; the output is discarded and just the exit status
// counts.
bool xmllintAvailable() { return std::system("command -v xmllint >/dev/null 2>&1") == 0; }

// A random species tree of the given number of leaves S1, S2, ... and gene
// trees over random samples of its leaves, which need many transfers.
std::string largeInput(int species, int geneTrees, int geneLeaves)
{
    // The seed is fixed and numbers are taken with rng() and a remainder, not with a standard
    // distribution, whose results differ between libraries. The input is therefore the same
    // wherever the test is built.
    std::mt19937 rng(7);
    // Joins two random parts until one is left, which takes one join fewer than there are parts.
    // The list is taken by value, so the caller's names survive, and it must not be empty.
    auto randomTree = [&](std::vector<std::string> parts) {
        while (parts.size() > 1) {
            const size_t i = rng() % parts.size();
            // The chosen part is moved to the back and removed before j is drawn, so a part cannot
            // be joined with itself. With S1, S2, S3 and i = 0 the list becomes S3, S2 and last is
            // S1; j = 1 then gives S3, (S2,S1).
            std::swap(parts[i], parts.back());
            const std::string last = parts.back();
            parts.pop_back();
            const size_t j = rng() % parts.size();
            parts[j].insert(0, 1, '(');
            parts[j] += ',';
            parts[j] += last;
            parts[j] += ')';
        }
        return parts.front() + ";\n";
    };
    std::vector<std::string> names;
    for (int s = 1; s <= species; ++s) names.push_back(std::string(1, 'S').append(std::to_string(s)));
    std::string input = randomTree(names);
    for (int t = 0; t < geneTrees; ++t) {
        std::vector<std::string> leaves;
        // Leaves are drawn with replacement, so a gene tree may hold several genes of one species
        // and miss other species.
        for (int l = 0; l < geneLeaves; ++l) leaves.push_back(names[rng() % names.size()]);
        input += randomTree(leaves);
    }
    return input;
}

// One input of the parameterised tests. oneGeneTree must agree with the number of gene trees in
// input, since the tests take from it whether a gene tree or highways are expected.
struct PictureCase {
    const char* name;
    std::string input;
    bool oneGeneTree;
};

class SvgPicture : public testing::TestWithParam<PictureCase> {};

TEST_P(SvgPicture, BranchNumbersEqualTheSpeciesCounts)
{
    const PictureRun picture = runPicture({"--seed", "3"}, GetParam().input);
    ASSERT_EQ(picture.run.status, 0) << picture.run.err;
    std::vector<Row> expected;
    for (const Row& row : tableRows(picture.counts)) {
        // Stops the test before the indices up to 7 below could run past a short row.
        ASSERT_EQ(row.size(), 8u);
        // Column 1 is left out, as the picture is not asked for it. Values are compared as text
        // and in table order, so the branches must also be drawn in the order of the rows.
        expected.push_back({row[0], row[2], row[3], row[4], row[5], row[6], row[7]});
    }
    EXPECT_EQ(elements(picture.svg, "<g class=\"branch\"",
                       {"data-species", "data-speciations", "data-duplications", "data-transfers-out",
                        "data-transfers-in", "data-losses", "data-leaves"}),
              expected);
}

TEST_P(SvgPicture, ArrowsAreTheMostFrequentTransferPairs)
{
    const PictureRun picture = runPicture({"--seed", "3"}, GetParam().input);
    ASSERT_EQ(picture.run.status, 0) << picture.run.err;
    std::map<std::string, int> position;
    // The size is taken before the insertion, so species get 0, 1, 2 and so on in the order of the
    // counts table. That order settles ties between equally frequent pairs below.
    for (const Row& row : tableRows(picture.counts)) position.emplace(row[0], static_cast<int>(position.size()));
    std::map<std::pair<int, int>, long long> pairs;
    // Columns 2 and 3 are donor and recipient. at() throws, and so fails the test, if a transfer
    // names a species that the counts table lacks.
    for (const Row& row : tableRows(picture.transfers)) ++pairs[{position.at(row[2]), position.at(row[3])}];
    std::vector<std::pair<long long, std::pair<int, int>>> ranked;
    // Counts are negated so that an ascending sort puts the most frequent pair first, with ties in
    // order of donor and then recipient position. Pairs (4,2) and (1,5) met three times and (0,3)
    // once are ranked (1,5), (4,2), (0,3).
    for (const auto& [pair, count] : pairs) ranked.push_back({-count, pair});
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::string> names(position.size());
    for (const auto& [name, at] : position) names[at] = name;
    std::vector<Row> expected;
    // A picture of one gene tree shows its transfers as the gene tree's arrows only.
    const size_t drawn = GetParam().oneGeneTree ? 0 : std::min<size_t>(20, ranked.size());
    for (size_t i = 0; i < drawn; ++i)
        expected.push_back({names[ranked[i].second.first], names[ranked[i].second.second],
                            std::to_string(-ranked[i].first)});
    EXPECT_EQ(elements(picture.svg, "<g class=\"transfer\"", {"data-donor", "data-recipient", "data-count"}), expected);
}

TEST_P(SvgPicture, IsWellFormed)
{
    // The run is started here and not through runPicture, because xmllint needs the picture still
    // on disk.
    const std::string dir = makeTempDir();
    const std::string path = dir + "/picture.svg";
    const RunResult run = runDtlrec({"-q", "--seed", "3", "--svg", path}, GetParam().input);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = readFile(path);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_EQ(tagBalance(svg), "");
    if (xmllintAvailable()) {
        EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
    }
    std::filesystem::remove_all(dir);
    // Skipping leaves the test at once, so it comes last: the checks that need no xmllint have run
    // by then and the directory is removed.
    if (!xmllintAvailable()) GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
}

TEST_P(SvgPicture, DrawsTheGeneTreeOnlyWhenThereIsOne)
{
    const PictureRun picture = runPicture({"--seed", "3"}, GetParam().input);
    ASSERT_EQ(picture.run.status, 0) << picture.run.err;
    // Comparing two truth values tests both directions: the group must be there for one gene tree
    // and absent for several.
    EXPECT_EQ(picture.svg.find("<g class=\"gene-tree\"") != std::string::npos, GetParam().oneGeneTree);
}

// A browser shows the counts of every branch, highway and gene-tree mark on
// hover: each of their groups begins with a title.
TEST_P(SvgPicture, EveryDrawnGroupHasATitle)
{
    const PictureRun picture = runPicture({"--seed", "3"}, GetParam().input);
    ASSERT_EQ(picture.run.status, 0) << picture.run.err;
    int groups = 0;
    for (const char* start : {"<g class=\"branch\"", "<g class=\"transfer\"", "<g class=\"gene-tree\"", "<g>"}) {
        for (size_t at = picture.svg.find(start); at != std::string::npos; at = picture.svg.find(start, at + 1)) {
            ++groups;
            const size_t end = picture.svg.find('>', at);
            // The title must follow the start tag directly, with no white space or other element
            // between; 7 is the length of the text compared.
            ASSERT_EQ(picture.svg.compare(end + 1, 7, "<title>"), 0) << picture.svg.substr(at, 200);
        }
    }
    // Without this a picture with none of these groups would pass, as the loop would have checked
    // nothing.
    EXPECT_GT(groups, 0);
}

TEST_P(SvgPicture, IsTheSameForEveryNumberOfThreads)
{
    const PictureRun one = runPicture({"--seed", "5", "--threads", "1"}, GetParam().input);
    ASSERT_EQ(one.run.status, 0) << one.run.err;
    for (const char* threads : {"2", "8"}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(runPicture({"--seed", "5", "--threads", threads}, GetParam().input).svg, one.svg);
    }
}

// The names become part of the test names, so they must be distinct and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Inputs, SvgPicture,
                         testing::Values(PictureCase{"Small", kSmall, false},
                                         PictureCase{"SingleGeneTree", kSingle, true},
                                         PictureCase{"ThousandSpecies", largeInput(1000, 12, 80), false},
                                         PictureCase{"ThousandSpeciesOneTree", largeInput(1000, 1, 300), true}),
                         [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

// Crowded pictures leave out the names of inner nodes; small ones show them.
TEST(SvgPictureLabels, InnerNamesOnlyWhenThereIsRoom)
{
    EXPECT_NE(runPicture({}, "((a,b)inner,c);\n(a,c);\n").svg.find(">inner</text>"), std::string::npos);
    const std::string large = largeInput(1000, 1, 50);
    const std::string svg = runPicture({}, large).svg;
    // largeInput names only the leaves, S1 to S1000, so a label n1 would not come from the input.
    // The next check makes sure that leaf labels remain, so the test cannot pass on a picture
    // without labels.
    EXPECT_EQ(svg.find(">n1</text>"), std::string::npos);
    EXPECT_NE(svg.find(">S1</text>"), std::string::npos);
}

// --svg-transfers sets the number of highways, --svg-family the gene tree
// drawn inside the species tree (whose transfers are its own arrows, not
// highways); values out of range end the run.
TEST(SvgPictureOptions, HighwaysAndFamily)
{
    const std::string input = largeInput(30, 6, 20);
    struct Case {
        std::vector<std::string> args;
        size_t highways;
        std::string geneTree;  // data-tree of the drawn gene tree, "" for none
    };
    // The sizes are compared exactly, so the input must yield at least 20 different
    // donor-recipient pairs for the first case. The last case shows that a chosen family leaves no
    // highways even when one is asked for.
    for (const Case& c : {Case{{}, 20, ""}, Case{{"--svg-transfers", "3"}, 3, ""},
                          Case{{"--svg-transfers", "0"}, 0, ""}, Case{{"--svg-family", "4"}, 0, "4"},
                          Case{{"--svg-family", "1", "--svg-transfers", "1"}, 0, "1"}}) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const PictureRun picture = runPicture(c.args, input);
        ASSERT_EQ(picture.run.status, 0) << picture.run.err;
        EXPECT_EQ(elements(picture.svg, "<g class=\"transfer\"", {"data-count"}).size(), c.highways);
        const std::vector<Row> drawn = elements(picture.svg, "<g class=\"gene-tree\"", {"data-tree"});
        EXPECT_EQ(drawn.empty() ? "" : drawn.front().front(), c.geneTree);
    }
    // The input holds 6 gene trees, so 7 is the first number past the end. It gets another message
    // than 0, which is invalid for any input, and than a word, which is looked up as a name.
    EXPECT_EQ(runPicture({"--svg-family", "7"}, input).run.err, "ERROR: --svg-family 7: the input holds 6 gene trees\n");
    EXPECT_EQ(runPicture({"--svg-family", "0"}, input).run.err, "ERROR: invalid value of argument --svg-family 0\n");
    EXPECT_EQ(runPicture({"--svg-family", "fam_x"}, input).run.err,
              "ERROR: --svg-family fam_x: no family of that name\n");
    EXPECT_EQ(runPicture({"--svg-transfers=-1"}, input).run.err,
              "ERROR: invalid value of argument --svg-transfers -1\n");
}

// The picture of one family counts that family's events only: each branch's
// numbers are those of its rows of the events table, and its losses add up
// to the family's.
TEST(SvgPictureOptions, OneFamilyCountsAreThoseOfItsEvents)
{
    const std::string input = largeInput(30, 6, 20);
    const std::string dir = makeTempDir();
    for (const char* family : {"2", "5"}) {
        SCOPED_TRACE(family);
        const RunResult run = runDtlrec({"-q", "--seed", "3", "--svg", dir + "/p.svg", "--svg-family", family,
                                         "--events", dir + "/events.tsv", "--species-counts", dir + "/c.tsv"},
                                        input);
        ASSERT_EQ(run.status, 0) << run.err;
        // species -> speciations, duplications, transfers out, transfers in, leaves
        std::map<std::string, std::vector<long long>> expected;
        // The counts table serves only for its species names. Starting each at five zeros makes a
        // branch without events of this family expect zeros, and lets at() throw on an unknown
        // species below.
        for (const Row& row : tableRows(readFile(dir + "/c.tsv"))) expected[row[0]].assign(5, 0);
        long long losses = 0;
        for (const Row& row : tableRows(readFile(dir + "/events.tsv"))) {
            if (row[0] != family) continue;
            const std::string& kind = row[2];
            std::vector<long long>& at = expected.at(row[3]);
            if (kind == "speciation") ++at[0];
            if (kind == "duplication") ++at[1];
            if (kind == "transfer") {
                ++at[2];
                // A transfer counts on two branches: as outgoing at its own species, column 3, and
                // as incoming at the recipient, column 4. The reference at stays valid, since at()
                // adds no entry to the map.
                ++expected.at(row[4])[3];
            }
            if (kind == "leaf") ++at[4];
            // Losses are added up over the family's rows of whatever kind and compared as one
            // total, not branch by branch.
            losses += std::stoll(row[7]);
        }
        const std::string svg = readFile(dir + "/p.svg");
        long long drawnLosses = 0;
        // Losses are asked for last, unlike in the counts table, so that fields 1 to 5 line up
        // with the five expected numbers. A missing attribute makes stoll throw, which fails the
        // test.
        for (const Row& branch : elements(svg, "<g class=\"branch\"",
                                          {"data-species", "data-speciations", "data-duplications", "data-transfers-out",
                                           "data-transfers-in", "data-leaves", "data-losses"})) {
            const std::vector<long long> drawn{std::stoll(branch[1]), std::stoll(branch[2]), std::stoll(branch[3]),
                                               std::stoll(branch[4]), std::stoll(branch[5])};
            EXPECT_EQ(drawn, expected.at(branch[0])) << branch[0];
            drawnLosses += std::stoll(branch[6]);
        }
        EXPECT_EQ(drawnLosses, losses);
        EXPECT_NE(svg.find("Events of gene tree " + std::string(family) + " on the species branches"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

// The file grows linearly with the species and gene nodes drawn, also for a
// caterpillar species tree as deep as it is large (walked without recursion).
TEST(SvgPictureSize, LinearInTheSpeciesAndGeneNodes)
{
    // With doubled, every leaf is a pair of genes, so every leaf branch has
    // a duplication to label.
    auto caterpillar = [](int leaves, bool doubled) {
        std::string tree;
        auto leaf = [&](int i) {
            std::string name(1, 'S');
            name += std::to_string(i);
            if (!doubled) {
                tree += name;
                return;
            }
            tree += '(';
            tree += name;
            tree += ',';
            tree += name;
            tree += ')';
        };
        // Each round wraps the tree so far and adds one leaf: S1, then (S1,S2), then ((S1,S2),S3).
        // With doubled the second step is ((S1,S1),(S2,S2)).
        leaf(1);
        for (int i = 2; i <= leaves; ++i) {
            tree.insert(0, 1, '(');
            tree += ',';
            leaf(i);
            tree += ')';
        }
        tree += ";\n";
        return tree;
    };
    std::vector<size_t> sizes;
    for (const int leaves : {500, 2000}) {
        // The plain caterpillar is the species tree and the doubled one the gene tree. With 500
        // leaves that is 999 species nodes and 1999 gene nodes, with 2000 leaves 3999 and 7999.
        const PictureRun picture = runPicture({"--svg-family", "1"}, caterpillar(leaves, false) + caterpillar(leaves, true));
        ASSERT_EQ(picture.run.status, 0) << picture.run.err;
        ASSERT_NE(picture.svg.find("<g class=\"gene-tree\""), std::string::npos);
        sizes.push_back(picture.svg.size());
    }
    // Four times the leaves may give at most 4.4 times the bytes; the tenth on top leaves room for
    // longer names and numbers. Quadratic growth would come near 16 times. The division comes last
    // so that the integer arithmetic does not lose the tenth.
    EXPECT_LT(sizes[1], sizes[0] * 4 * 11 / 10);
}

TEST(SvgPictureFile, ErrorsNameThePicture)
{
    const std::string dir = makeTempDir();
    // The directory none does not exist, so opening the file fails.
    const RunResult missing = runDtlrec({"-q", "--svg", dir + "/none/picture.svg"}, kSmall);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "ERROR: Output file " + dir + "/none/picture.svg not created\n");
    // On Linux this device can be opened but refuses every write as if the disk were full, which
    // tests the error of writing apart from that of opening. Systems without it skip this part.
    if (std::filesystem::exists("/dev/full")) {
        const RunResult full = runDtlrec({"-q", "--svg", "/dev/full"}, kSmall);
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, "ERROR: cannot write the picture to /dev/full\n");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The documentation's example picture is what its command makes of its input.
TEST(SvgPictureDocs, ExampleIsCurrent)
{
    const std::string page = readFile(sourceDir() + "/docs/picture.md");
    const size_t section = page.find("# Picture (`--svg`)");
    ASSERT_NE(section, std::string::npos);
    // The search starts at the section's heading, so a text block further up the page is not
    // taken. The 8 is the length of the opening fence with its line end.
    const size_t start = page.find("```text\n", section) + 8;
    const std::string input = page.substr(start, page.find("```", start) - start);
    const std::string dir = makeTempDir();
    const RunResult run = runDtlrec({"-q", "--seed", "1", "--svg", dir + "/picture.svg"}, input);
    EXPECT_EQ(run.status, 0) << run.err;
    // The comparison is byte for byte, so a change to the drawing also needs examples/picture.svg
    // made anew from the page's input with seed 1.
    EXPECT_EQ(readFile(dir + "/picture.svg"), readFile(sourceDir() + "/examples/picture.svg"));
    std::filesystem::remove_all(dir);
}

}  // namespace

// In a families run a family is chosen by its name.
TEST(SvgPictureOptions, FamilyByName)
{
    const std::string dir = makeTempDir();
    const std::string examples = sourceDir() + "/examples/families/";
    // The family is asked for by name, but data-tree holds its number, so each name is paired with
    // the number expected.
    for (const auto& [family, tree] : {std::pair{"fam_iqtree", "2"}, std::pair{"fam_rooted", "3"}}) {
        SCOPED_TRACE(family);
        const RunResult run = runDtlrec({"-q", "-s", "--seed", "1", "--species", examples + "species.nwk", "--families",
                                         examples + "families.txt", "--svg", dir + "/p.svg", "--svg-family", family});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<Row> drawn = elements(readFile(dir + "/p.svg"), "<g class=\"gene-tree\"", {"data-tree"});
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn.front().front(), tree);
    }
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}
