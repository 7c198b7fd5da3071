// Reading a families file as GeneRax reads it: a line "[FAMILIES]", then per
// family a line "- NAME" followed by lines "key = value". The key
// "starting_gene_tree" names the family's gene tree file and "mapping" its
// map file; other keys (alignment, subst_model, ...) are ignored. Empty lines
// and lines that begin with "#" are skipped, and a UTF-8 byte-order mark at
// the start of the file.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "io/listed_path.h"

struct FamilyEntry {
    std::string name;
    // Relative paths are found as findListedPath finds them; when neither
    // place holds the file, the path from the working folder, and the other
    // one tried beside it for the message.
    std::string geneTreeFile;
    std::optional<std::string> mappingFile;
    std::string geneTreeElsewhere, mappingElsewhere;
    int line = 0;  // of its "- NAME" line
};

// The families of in, in file order; fileName serves the messages and its
// folder the relative paths. Fails naming the file and line at a line of no
// known form, a key before the first family or given twice in one, a file
// key without a value, a family without a gene tree file, a family named
// twice, or a file without families.
std::vector<FamilyEntry> readFamilies(std::istream& in, const std::string& fileName);
// The same from the file; fails when it cannot be read.
std::vector<FamilyEntry> readFamiliesFile(const std::string& fileName);

// Strips a UTF-8 byte-order mark from the start of text; true when there was one.
bool skipByteOrderMark(std::string& text);
