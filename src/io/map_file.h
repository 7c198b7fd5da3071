// Reading a map file, in one of two forms: lines "gene-leaf species-leaf" of
// two words separated by blanks or tabs, or lines "SPECIES:GENE1;GENE2;..."
// of one word, one line per species. The first line that is read decides the
// form of the file: one word holding a ":" starts the species form, anything
// else the two-word form. Empty lines and lines whose first word begins with
// "#" are skipped; a carriage return counts as a blank, so files with DOS
// line ends read the same.
#pragma once

#include <functional>
#include <istream>
#include <string>

// Receives one line of two words: its number from 1, the gene and the species.
using MapFileLineHandler = std::function<void(int lineNo, const std::string& gene, const std::string& species)>;

// What every message about a line starts with: "map file F line N: ".
std::string mapFileLinePrefix(const std::string& fileName, int lineNo);

// Passes the pairs of in to take, one by one in file order (a species line
// hands on one pair per gene, in its order); fileName serves the messages.
// Fails on a line that does not fit the file's form before take sees it.
// With skipMark, a UTF-8 byte-order mark at the start of the file is skipped.
void readMapFileLines(std::istream& in, const std::string& fileName, const MapFileLineHandler& take,
                      bool skipMark = false);

// The same from the file; fails when it cannot be read, after the lines read.
void readMapFile(const std::string& fileName, const MapFileLineHandler& take, bool skipMark = false);
