/*
 * Feeds small families texts to readFamilies through a string stream and compares the outcome as
 * plain strings. Accepted texts go through a helper that flattens each entry to one string, so
 * names, paths, line numbers and order are checked by a single vector comparison. Refused texts go
 * through errorTextOf and are compared with the full message. The path-taking readFamiliesFile is
 * tried only on paths that fail.
 */
#include "io/families_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/failure_text.h"

namespace {

// Every family as "name=tree[,map]@line".
std::vector<std::string> familiesOf(const std::string& text, const std::string& fileName = "d/f.txt")
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    // The comma and the second path appear only when a mapping was given, so an absent mapping
    // shows as absent and not as an empty name.
    for (const FamilyEntry& family : readFamilies(in, fileName))
        lines.push_back(family.name + "=" + family.geneTreeFile + (family.mappingFile ? "," + *family.mappingFile : "") +
                        "@" + std::to_string(family.line));
    return lines;
}

// Paths that exist neither from the working folder nor beside the file stay as
// written (the runs find them beside it; see the families runs' cases).
TEST(FamiliesFile, FamiliesInFileOrder)
{
    struct Case {
        const char* text;
        std::string fileName;
        std::vector<std::string> families;
    };
    const Case cases[] = {
        {"[FAMILIES]\n- a\nstarting_gene_tree = a.nwk\nmapping = a.link\n- b\nstarting_gene_tree=/abs/b.nwk\n",
         "d/f.txt", {"a=a.nwk,a.link@2", "b=/abs/b.nwk@5"}},
        // Other keys are ignored; blanks, comments, CRLF and a byte-order mark are skipped.
        {"\xEF\xBB\xBF# families\r\n\r\n [FAMILIES] \r\n-  fam 1 \r\n\talignment = x.fasta\r\n"
         "subst_model = LG+G\r\n  starting_gene_tree =  g/t.nwk \r\n",
         "f.txt", {"fam 1=g/t.nwk@4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(familiesOf(c.text, c.fileName), c.families);
    }
}

TEST(FamiliesFile, ErrorsNameTheFileAndTheLine)
{
    struct Case {
        const char* text;
        const char* err;
    };
    const Case cases[] = {
        {"", "families file f.txt has no line [FAMILIES]"},
        {"# only\n", "families file f.txt has no line [FAMILIES]"},
        {"[FAMILIES]\n", "families file f.txt lists no family"},
        {"- a\n", "families file f.txt line 1: expected [FAMILIES]"},
        {"[FAMILIES]\nstarting_gene_tree = t.nwk\n",
         "families file f.txt line 2: key starting_gene_tree comes before the first family (\"- NAME\")"},
        {"[FAMILIES]\njust words\n", "families file f.txt line 2: expected \"- NAME\" or \"key = value\""},
        {"[FAMILIES]\n- a\nstarting_gene_tree = t\nmapping = m\n starting_gene_tree = u\n",
         "families file f.txt line 5: key starting_gene_tree is given twice for family a"},
        {"[FAMILIES]\n- a\nalignment = x\nstarting_gene_tree = t\nalignment = y\n",
         "families file f.txt line 5: key alignment is given twice for family a"},
        {"[FAMILIES]\n- a\nstarting_gene_tree = t\nmapping =\n", "families file f.txt line 4: key mapping has no file name"},
        {"[FAMILIES]\n- a\nstarting_gene_tree = \n", "families file f.txt line 3: key starting_gene_tree has no file name"},
        {"[FAMILIES]\n- a\njust words\n", "families file f.txt line 3: expected \"- NAME\" or \"key = value\""},
        {"[FAMILIES]\n-\n", "families file f.txt line 2: expected a family name after \"-\""},
        {"[FAMILIES]\n- a\nmapping = m\n- b\nstarting_gene_tree = t\n",
         "families file f.txt line 2: family a has no starting_gene_tree"},
        {"[FAMILIES]\n- a\nstarting_gene_tree = t\n- b\n", "families file f.txt line 4: family b has no starting_gene_tree"},
        {"[FAMILIES]\n- a\nstarting_gene_tree = t\n- a\nstarting_gene_tree = u\n",
         "families file f.txt line 4: family a is named twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        EXPECT_EQ(errorTextOf([&] { readFamilies(in, "f.txt"); }), std::string("ERROR: ") + c.err + "\n");
    }
    EXPECT_EQ(errorTextOf([] { readFamiliesFile("/nonexistent/f.txt"); }),
              "ERROR: families file /nonexistent/f.txt not found\n");
    // A folder exists, so it gets a message of its own and not the "not found" one.
    EXPECT_EQ(errorTextOf([] { readFamiliesFile("/"); }), "ERROR: families file / cannot be read\n");
}

}  // namespace
