/*
 * Writes a large random input and reads back, from the files a run left, how many gene trees got
 * into each and whether the files were closed properly. A test calls writeManyTrees, passes the
 * options of an EarlyEndFiles object to the run, then hands that same object to treesHeld and
 * expectEndedEarly. The counts come from plain text searches and row counts, so they depend on the
 * exact wording and layout of the outputs.
 */
#include "cli/early_end_outputs.h"

#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "e2e/run_binary.h"

namespace {

// Joins two randomly picked nodes into one until a single node is left, so n names take n - 1
// joins; nodes must not be empty, as nodes[0] is read at the end.
std::string randomTree(std::vector<std::string> nodes, std::mt19937& random)
{
    while (nodes.size() > 1) {
        auto take = [&] {
            const size_t i = std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(random);
            std::string node = std::move(nodes[i]);
            nodes.erase(nodes.begin() + static_cast<long>(i));
            return node;
        };
        std::string joined = "(";
        joined.append(take()).append(",").append(take()).append(")");
        nodes.push_back(std::move(joined));
    }
    return nodes[0] + ";\n";
}

long occurrences(const std::string& text, const std::string& word)
{
    long count = 0;
    // The search goes on behind each hit, so word must not be empty or it would never advance.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++count;
    return count;
}

// The number of lines after the header, or of distinct first columns.
long rows(const std::string& table, bool distinctFirstColumn)
{
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // the header
    std::set<std::string> firsts;
    long count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // A line without a tab counts as a whole, as substr then takes everything.
        firsts.insert(line.substr(0, line.find('\t')));
    }
    return distinctFirstColumn ? static_cast<long>(firsts.size()) : count;
}

bool wellFormed(const std::string& path)
{
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) return true;  // nothing to check it with
    // The single quotes keep spaces in the path together; the path itself must hold no single
    // quote.
    return std::system(("xmllint --noout '" + path + "'").c_str()) == 0;
}

}  // namespace

void writeManyTrees(const std::string& path, int trees, int leaves, int species)
{
    // A fixed seed gives the same trees in each run of the tests.
    std::mt19937 random(7);
    std::vector<std::string> names;
    for (int i = 0; i < species; ++i) names.push_back(std::string(1, 's').append(std::to_string(i)));
    std::ofstream out(path);
    out << randomTree(names, random);
    std::uniform_int_distribution<size_t> pick(0, names.size() - 1);
    for (int t = 0; t < trees; ++t) {
        std::vector<std::string> geneLeaves;
        // Leaves are drawn with replacement, so a species can occur several times in a gene tree
        // or not at all.
        for (int i = 0; i < leaves; ++i) geneLeaves.push_back(names[pick(random)]);
        out << randomTree(geneLeaves, random);
    }
}

EarlyEndFiles::EarlyEndFiles(const std::string& dir)
    : report(dir + "/report.txt"), events(dir + "/events.tsv"), familyTable(dir + "/family.tsv"),
      xml(dir + "/trees.xml"), svg(dir + "/picture.svg"), record(dir + "/record.json")
{
}

std::vector<std::string> EarlyEndFiles::options(const std::string& replacedOption, const std::string& replacement) const
{
    const std::vector<std::pair<std::string, std::string>> named = {
        {"-o", report},   {"--events", events}, {"--family-table", familyTable}, {"--recphyloxml", xml},
        {"--svg", svg},   {"--run-info", record}};
    std::vector<std::string> words;
    for (const auto& [option, file] : named) {
        words.push_back(option);
        // With -o replaced by /dev/full, report still names the file in dir, but the run is not
        // told of it.
        words.push_back(option == replacedOption ? replacement : file);
    }
    return words;
}

TreesHeld treesHeld(const EarlyEndFiles& files)
{
    TreesHeld held;
    held.report = occurrences(readFile(files.report), "Reconciliation for Gene Tree ");
    // A tree has several event rows, so distinct tree numbers are counted.
    held.events = rows(readFile(files.events), true);
    held.familyTable = rows(readFile(files.familyTable), false);
    held.xml = occurrences(readFile(files.xml), "<recGeneTree>");
    std::smatch match;
    // The match points into this string, which must therefore outlive it.
    const std::string record = readFile(files.record);
    if (std::regex_search(record, match, std::regex("\"families_reconciled\": ([0-9]+)")))
        held.record = std::stol(match[1]);
    return held;
}

void expectEndedEarly(const EarlyEndFiles& files, const std::string& error)
{
    const std::string xml = readFile(files.xml), svg = readFile(files.svg), record = readFile(files.record);
    EXPECT_NE(xml.find("<!-- The run ended early"), std::string::npos);
    EXPECT_TRUE(xml.ends_with("</recPhylo>\n"));
    EXPECT_TRUE(wellFormed(files.xml));
    EXPECT_NE(svg.find(">The run ended early"), std::string::npos);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    EXPECT_TRUE(wellFormed(files.svg));
    EXPECT_NE(record.find("\"exit_status\": 1"), std::string::npos);
    EXPECT_NE(record.find("\"error\": \"" + error + "\""), std::string::npos) << record;
}
