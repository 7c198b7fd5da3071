// Reads trees in Newick notation, one after another, from the character
// reader into plain records. Nesting depth follows the input, so the reader
// keeps its own stack of open nodes instead of recursing.
#pragma once

#include <string>
#include <vector>

#include "base/RandomSequence.h"
#include "io/Input.h"
#include "io/ParsedTree.h"

class NewickReader : private InputCommentCallbackBase {
public:
    // Nodes with more than two children are resolved with draws from random.
    NewickReader(Input& in, RandomSequence& random);

    // Reads the next tree, up to and with its ";", into tree. False, with
    // tree empty, when the input holds nothing but blanks and comments. A node
    // with more than two children is resolved into a random binary subtree
    // once the whole tree is read: new nodes are made until two children are
    // left, each taking two children drawn from the list.
    bool read(ParsedTree& tree);

private:
    void commentFound(std::string& comment) override;
    // The nodes of the expression whose "(" is in ch; ends with the character
    // after the root's tail in ch.
    void readNodes(char& ch);
    int openRecord(int parent);
    void closeRecord(int me, char& ch);
    void resolveMultifurcations();
    void nextOrFail(char& ch);

    Input& input;
    RandomSequence& random;
    std::vector<ParsedTree::Node>* records = nullptr;  // of the tree being read
    std::vector<std::string> waiting;  // comments read, not yet given to a node
};
