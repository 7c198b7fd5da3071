// Reads trees in the Newick notation that phylogenetics programs write
// (RAxML-NG, IQ-TREE, FastTree, ASTRAL), one after another, into plain
// records: unquoted names of any characters but blanks and ()[]':;, ; quoted
// names with '' for a quote inside; numeric inner labels (95, 0.95, 95/100)
// taken as support values, not names; branch lengths with exponents; every
// bracket comment skipped, "[&R]" and "[&U]" before a tree read as markers;
// a UTF-8 byte-order mark at the start of the input skipped. Nesting depth
// follows the input, so the reader keeps its own stack of open nodes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/RandomSequence.h"
#include "io/Input.h"
#include "io/ParsedTree.h"

class StandardNewickReader {
public:
    // Nodes with more than two children are resolved with draws from random.
    StandardNewickReader(Input& in, RandomSequence& random);

    // What a tree read holds beyond its records.
    struct TreeFacts {
        // The last "[&R]" (true) or "[&U]" (false) before the tree, if any.
        std::optional<bool> marker;
        // The tree is unrooted: marked "[&U]", or unmarked and either
        // unrootedByDefault or, for a gene tree, with a root of three children.
        bool rooted = true;
    };

    // Reads the next tree, up to and with its ";", into tree. False, with
    // tree empty, when the input holds nothing but blanks and comments. A gene
    // tree whose root has three children and that is not marked "[&R]" is an
    // unrooted tree: its last two root children are joined under a new node,
    // with no draw. Every other node of more than two children is resolved at
    // random (with a warning), as the other reader does. A species tree
    // fails when its root has more than two children (it is unrooted) or a
    // branch length is below zero. A gene tree may
    // also be one leaf alone, "A;", as a family of one gene is written.
    bool read(ParsedTree& tree, bool geneTree, bool unrootedByDefault, TreeFacts& facts);

    // What the warnings begin with (the family of the file, say); none by default.
    std::string warningPrefix;

private:
    // The next character that is no blank and outside comments; false at the end.
    bool next(char& ch);
    void nextOrFail(char& ch);
    // Skips a comment whose "[" was read; returns its text with the brackets.
    std::string skipComment();
    // The label and branch length of record me, whose first character is in
    // ch; ends with the next character after them in ch.
    void readTail(int me, bool inner, char& ch);
    std::string readQuoted();
    // The tree of one leaf whose first character is in ch.
    bool readSingleLeaf(char ch);
    // Skips the blanks and comments before a tree, keeping its rooted or
    // unrooted marker in facts; false at the end of the input.
    bool readMarkers(char& ch, TreeFacts& facts);
    // Once the tree's text is read: whether it is rooted, its root of three
    // (an unrooted gene tree) held as two, its multifurcations warned about
    // (where each child beyond the second begins, and its node) and resolved.
    void settleRoot(ParsedTree& tree, bool geneTree, bool unrootedByDefault, TreeFacts& facts,
                    const std::vector<std::string>& multifurcations, const std::vector<int>& multifurcationNode);
    std::string readWord(char first);
    void skipByteOrderMark();

    Input& input;
    RandomSequence& random;
    std::vector<ParsedTree::Node>* records = nullptr;
    bool started = false;
    bool readingSpecies = false;  // whose branch lengths are times, never below zero
};

// True for an inner label that is a support value: numbers such as 95, 0.95,
// .5 or 1e-3, or several of them joined by "/" (95/100, 95.2/88).
bool isSupportValue(const std::string& label);
