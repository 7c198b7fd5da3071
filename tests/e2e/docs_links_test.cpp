// The README and the pages of docs/ link to one another and to files of the
// repository; every link must reach a file, and every #anchor a heading of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "e2e/doc_pages.h"
#include "e2e/run_binary.h"

namespace {

// Pages that the README announces before they are written: until one exists
// a link to it may not resolve; once it does, it is checked like any other.
const std::set<std::string> kAnnouncedPages = {"docs/library.md", "docs/outputs-folder.md"};

// The anchor a heading gets: lower case, blanks as hyphens, punctuation
// other than hyphens and underscores dropped.
std::string anchorOf(const std::string& heading)
{
    std::string anchor;
    for (const char c : heading) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || byte >= 0x80) anchor += static_cast<char>(std::tolower(byte));
        else if (c == ' ') anchor += '-';
    }
    return anchor;
}

// The anchors of the headings of a page, outside its fenced blocks.
std::set<std::string> anchorsOf(const std::string& text)
{
    std::set<std::string> anchors;
    std::istringstream in(text);
    bool fenced = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("```", 0) == 0) fenced = !fenced;
        const size_t text = line.find_first_not_of('#');
        if (!fenced && text != std::string::npos && text > 0 && line[text] == ' ') {
            anchors.insert(anchorOf(line.substr(text + 1)));
        }
    }
    return anchors;
}

// The page without its fenced blocks and code spans, where brackets are text.
std::string proseOf(const std::string& page)
{
    std::string prose;
    std::istringstream in(page);
    bool fenced = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("```", 0) == 0) fenced = !fenced;
        if (fenced) continue;
        bool code = false;
        for (const char c : line) {
            if (c == '`') code = !code;
            else if (!code) prose += c;
        }
        prose += '\n';
    }
    return prose;
}

TEST(DocumentationLinks, EveryLinkResolves)
{
    const std::regex link(R"(\]\(([^)\s]+)\))");
    for (const std::string& page : documentationPages()) {
        const std::string text = proseOf(docPage(page));
        const std::filesystem::path folder = std::filesystem::path(page).parent_path();
        for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
            const std::string target = (*it)[1];
            if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0) continue;
            SCOPED_TRACE(page + ": " + target);
            const size_t hash = target.find('#');
            const std::string file = target.substr(0, hash);
            const std::string named = file.empty() ? page : (folder / file).lexically_normal().string();
            const std::string path = sourceDir() + "/" + named;
            if (!std::filesystem::exists(path)) {
                EXPECT_TRUE(kAnnouncedPages.count(named)) << "no file " << named;
                continue;
            }
            if (hash != std::string::npos) {
                EXPECT_TRUE(anchorsOf(readFile(path)).count(target.substr(hash + 1))) << "no heading for the anchor";
            }
        }
    }
}

// A newcomer finds every page from the README, which stays a short read.
TEST(DocumentationLinks, ReadmeLeadsToEveryPage)
{
    const std::string readme = docPage("README.md");
    for (const std::string& page : documentationPages()) {
        if (page != "README.md") {
            EXPECT_NE(readme.find("](" + page), std::string::npos) << page;
        }
    }
    EXPECT_LE(std::count(readme.begin(), readme.end(), '\n'), 250);
}

}  // namespace
