/*
 * Builds the list of families in one forward pass, with the family being read at the back of the
 * list. A "- NAME" line checks the family before it and opens the next one, and key lines write
 * into the open one once findListedPath has settled their path. The last family has no "-" line
 * after it, so its check runs when the loop is over. The code after each failed test relies on
 * fail not returning, as where families.back() is used once the list is known not to be empty.
 */
#include "io/families_file.h"

#include <fstream>
#include <set>
#include <unordered_set>

#include "base/Failure.h"

namespace {

std::string trimmed(const std::string& text)
{
    // The carriage return is among the blanks, so lines with DOS ends compare equal to plain ones.
    static const char* const blanks = " \t\r\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string linePrefix(const std::string& fileName, int lineNo)
{
    return "families file " + fileName + " line " + std::to_string(lineNo) + ": ";
}

}  // namespace

bool skipByteOrderMark(std::string& text)
{
    // A text shorter than three bytes just compares unequal, so an empty first line is fine here.
    if (text.compare(0, 3, "\xEF\xBB\xBF") != 0) return false;
    text.erase(0, 3);
    return true;
}

std::vector<FamilyEntry> readFamilies(std::istream& in, const std::string& fileName)
{
    std::vector<FamilyEntry> families;
    std::unordered_set<std::string> names;
    std::set<std::string> keys;  // of the family being read
    bool headerSeen = false;
    std::string line;
    // Passes on an empty list, so the first "- NAME" line needs no special case. The message gives
    // the line where the incomplete family began, not the one where the lack was noticed.
    auto checkLast = [&]() {
        if (!families.empty() && families.back().geneTreeFile.empty())
            fail(linePrefix(fileName, families.back().line) + "family " + families.back().name +
                 " has no starting_gene_tree");
    };
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        // Has to come before the trimming and the header test, since the mark is no blank and
        // would make "[FAMILIES]" differ.
        if (lineNo == 1) skipByteOrderMark(line);
        const std::string text = trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        if (!headerSeen) {
            if (text != "[FAMILIES]") fail(linePrefix(fileName, lineNo) + "expected [FAMILIES]");
            headerSeen = true;
            continue;
        }
        if (text[0] == '-') {
            checkLast();
            const std::string name = trimmed(text.substr(1));
            if (name.empty()) fail(linePrefix(fileName, lineNo) + "expected a family name after \"-\"");
            if (!names.insert(name).second) fail(linePrefix(fileName, lineNo) + "family " + name + " is named twice");
            families.push_back(FamilyEntry{name, "", std::nullopt, "", "", lineNo});
            keys.clear();
            continue;
        }
        // Only the first "=" splits the line, so "mapping = a=b.txt" gives the key "mapping" and
        // the value "a=b.txt".
        const size_t equals = text.find('=');
        if (equals == std::string::npos)
            fail(linePrefix(fileName, lineNo) + "expected \"- NAME\" or \"key = value\"");
        const std::string key = trimmed(text.substr(0, equals));
        const std::string value = trimmed(text.substr(equals + 1));
        if (families.empty())
            fail(linePrefix(fileName, lineNo) + "key " + key + " comes before the first family (\"- NAME\")");
        // Ignored keys go through this test too, so a second "alignment" in one family also fails.
        if (!keys.insert(key).second)
            fail(linePrefix(fileName, lineNo) + "key " + key + " is given twice for family " + families.back().name);
        const bool path = key == "starting_gene_tree" || key == "mapping";
        if (path && value.empty()) fail(linePrefix(fileName, lineNo) + "key " + key + " has no file name");
        if (!path) continue;
        FamilyEntry& family = families.back();
        const ListedPath found = findListedPath(fileName, value);
        if (key == "starting_gene_tree") {
            family.geneTreeFile = found.path;
            family.geneTreeElsewhere = found.elsewhere;
        } else {
            family.mappingFile = found.path;
            family.mappingElsewhere = found.elsewhere;
        }
    }
    // The loop ends alike at the end of the input and at a read error. This test comes first so
    // that a broken read isn't reported as a missing header or gene tree.
    if (in.bad()) fail("families file " + fileName + " cannot be read");
    if (!headerSeen) fail("families file " + fileName + " has no line [FAMILIES]");
    checkLast();
    if (families.empty()) fail("families file " + fileName + " lists no family");
    return families;
}

std::vector<FamilyEntry> readFamiliesFile(const std::string& fileName)
{
    std::ifstream in(fileName);
    if (!in) fail("families file " + fileName + " not found");
    return readFamilies(in, fileName);
}
