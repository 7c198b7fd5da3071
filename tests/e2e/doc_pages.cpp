/*
 * Reads documentation pages from the source tree and finds pieces of their text by plain string
 * search, without parsing the Markdown.
 */
#include "e2e/doc_pages.h"

#include <algorithm>
#include <filesystem>

#include "e2e/run_binary.h"

std::string docPage(const std::string& page) { return readFile(sourceDir() + "/" + page); }

std::vector<std::string> documentationPages()
{
    std::vector<std::string> pages;
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir() + "/docs"))
        if (entry.path().extension() == ".md") pages.push_back("docs/" + entry.path().filename().string());
    // A directory is listed in no fixed order.
    std::sort(pages.begin(), pages.end());
    pages.insert(pages.begin(), "README.md");
    return pages;
}

std::string blockAfter(const std::string& text, const std::string& anchor)
{
    const size_t at = text.find(anchor);
    if (at == std::string::npos) return "";
    const size_t fence = text.find("\n```", at);
    if (fence == std::string::npos) return "";
    const size_t start = text.find('\n', fence + 1);
    if (start == std::string::npos) return "";
    const size_t end = text.find("\n```", start);
    // The length end - start takes in the line break before the closing fence, so a block's last
    // line keeps its end, as in a file, and an empty block gives "".
    return end == std::string::npos ? "" : text.substr(start + 1, end - start);
}

std::string flowed(const std::string& text)
{
    std::string joined = text;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    return joined;
}
