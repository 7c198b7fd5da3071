/*
 * Parses one tree per call with a loop over a stack of open nodes, adding a record when a node
 * begins and filling in its label and branch length where its text ends. One character of
 * look-ahead, ch, is passed along by reference; after a label and length it holds the first
 * character that belongs to neither. Characters are taken raw from the input, so blanks, comments
 * and quotes follow the rules here and not those of the input's own name and number reading.
 * Rooting, warnings and the splitting of larger nodes wait for the closing ";", since they depend
 * on how many children the root has in the end.
 */
#include "io/StandardNewickReader.h"

#include <cmath>
#include <cstdlib>

#include "base/Failure.h"
#include "io/resolve_multifurcations.h"

namespace {

bool isBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v'; }

// Characters that end an unquoted name or number.
bool isDelimiter(char ch)
{
    // The double quote is not among these, so it is an ordinary character of a name.
    switch (ch) {
    case '(': case ')': case '[': case ']': case '\'': case ':': case ';': case ',':
        return true;
    default:
        return isBlank(ch);
    }
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// One number of a support value: digits with an optional fraction, or a
// fraction alone, and an optional exponent.
bool isPlainNumber(const std::string& text)
{
    size_t i = 0, digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    // Digits on both sides of the point count together: "5." and ".5" pass, "." alone does not. No
    // sign is accepted in front, so "-1" is no support value.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const size_t first = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i == first) return false;
    }
    return i == text.size();
}

}  // namespace

bool isSupportValue(const std::string& label)
{
    size_t start = 0;
    while (true) {
        const size_t slash = label.find('/', start);
        // Each part between slashes must be a number by itself, so "95/100" passes, while "95/"
        // fails on the empty part after the slash, as does an empty label.
        if (!isPlainNumber(label.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
            return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

StandardNewickReader::StandardNewickReader(Input& in, RandomSequence& random) : input(in), random(random) {}

void StandardNewickReader::skipByteOrderMark()
{
    static const char mark[] = "\xEF\xBB\xBF";
    std::string taken;
    char ch;
    while (taken.size() < 3 && input.nextChar(ch)) {
        taken += ch;
        // Stopping at the first difference keeps the index within the mark and takes no more
        // characters than needed.
        if (ch != mark[taken.size() - 1]) break;
    }
    if (taken == mark) return;
    // Pushed back in reverse, because the character pushed back last is read first.
    for (size_t i = taken.size(); i-- > 0;) input.pushBack(taken[i]);
}

std::string StandardNewickReader::skipComment()
{
    std::string text(1, '[');
    char ch;
    while (true) {
        if (!input.nextChar(ch)) fail("unclosed comment in the tree expression " + input.positionText());
        text += ch;
        // Comments do not nest: the first "]" ends the text, whatever "[" came in between.
        if (ch == ']') return text;
    }
}

bool StandardNewickReader::next(char& ch)
{
    while (input.nextChar(ch)) {
        if (ch == '[') {
            skipComment();
            continue;
        }
        if (!isBlank(ch)) return true;
    }
    return false;
}

void StandardNewickReader::nextOrFail(char& ch)
{
    if (!next(ch)) fail("unexpected end in the tree expression " + input.positionText());
}

std::string StandardNewickReader::readQuoted()
{
    std::string text;
    char ch;
    while (true) {
        if (!input.nextChar(ch)) fail("unclosed quote in the tree expression " + input.positionText());
        // A quote ends the text only if no second one follows, so one more character must be
        // looked at: 'it''s' gives it's. The end of input right after a quote also ends the text.
        if (ch == '\'') {
            char after;
            if (!input.nextChar(after)) return text;
            if (after != '\'') {
                input.pushBack(after);
                return text;
            }
        }
        text += ch;
    }
}

std::string StandardNewickReader::readWord(char first)
{
    std::string word(1, first);
    char ch;
    while (input.nextChar(ch)) {
        if (isDelimiter(ch)) {
            // The delimiter goes back so that the caller can judge it: in "A[x]:1" the word is A,
            // the "[" then opens a comment to skip, and ":" is the next character seen.
            input.pushBack(ch);
            break;
        }
        word += ch;
    }
    return word;
}

void StandardNewickReader::readTail(int me, bool inner, char& ch)
{
    // A quoted label is a name even on an inner node, so '95' in quotes does not become a support
    // value.
    if (ch == '\'') {
        (*records)[me].name = readQuoted();
        nextOrFail(ch);
    } else if (!isDelimiter(ch)) {
        std::string label = readWord(ch);
        if (inner && isSupportValue(label)) (*records)[me].support = std::move(label);
        else (*records)[me].name = std::move(label);
        nextOrFail(ch);
    }
    if (ch == ':') {
        nextOrFail(ch);
        // Taken before readWord moves on, so that an error points at the start of the number and
        // not past its end.
        const std::string where = input.lastPositionText();
        const std::string text = isDelimiter(ch) ? std::string() : readWord(ch);
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // strtod alone is too generous: it stops quietly at the first character it cannot use,
        // turns an overflow into infinity and accepts hexadecimal, "inf" and "nan". The empty text
        // stands for a ":" followed directly by a delimiter.
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) ||
            text.find_first_of("xXnNiI") != std::string::npos)
            fail("cannot read numeric value at " + where);
        if (readingSpecies && value < 0) fail("the species tree has a branch length below zero at " + where);
        (*records)[me].branchLength = value;
        nextOrFail(ch);
    }
}

bool StandardNewickReader::readMarkers(char& ch, TreeFacts& facts)
{
    while (true) {
        if (!input.nextChar(ch)) return false;
        if (isBlank(ch)) continue;
        if (ch != '[') return true;
        const std::string comment = skipComment();
        // Only these exact texts count, and a later marker replaces an earlier one; other comments
        // leave the facts alone.
        if (comment == "[&R]") facts.marker = true;
        if (comment == "[&U]") facts.marker = false;
    }
}

bool StandardNewickReader::readSingleLeaf(char ch)
{
    records->push_back(ParsedTree::Node{-1, "", 0, {}});
    readTail(0, false, ch);
    if (ch != ';') fail("missing ';' in tree expression " + input.lastPositionText());
    records = nullptr;
    return true;
}

bool StandardNewickReader::read(ParsedTree& tree, bool geneTree, bool unrootedByDefault, TreeFacts& facts)
{
    tree.nodes.clear();
    facts = TreeFacts{};
    if (!started) {
        // The mark can stand only at the start of the input, so later trees from the same reader
        // do not look for it.
        started = true;
        skipByteOrderMark();
    }
    char ch;
    if (!readMarkers(ch, facts)) return false;
    records = &tree.nodes;
    readingSpecies = !geneTree;
    if (ch != '(') {
        // A lone leaf may begin with a quote, the one delimiter that opens a name.
        if (!geneTree || (isDelimiter(ch) && ch != '\'')) fail("problem in the tree expression " + input.lastPositionText());
        return readSingleLeaf(ch);
    }

    struct Frame {
        int me;
        int children;
    };
    std::vector<Frame> open;
    // Warnings are held back while reading, because whether a third child of the root deserves one
    // is known only when the root is complete. Both lists grow together, entry for entry.
    std::vector<std::string> multifurcations;  // where a child beyond the second begins
    std::vector<int> multifurcationNode;
    tree.nodes.push_back(ParsedTree::Node{-1, "", 0, {}});
    // For "(A,B);" the root is record 0, A is 1 and B is 2; the ")" after B closes the root and
    // leaves ";" in ch.
    open.push_back({0, 0});
    while (true) {
        // Begin the next child of the innermost open node.
        Frame& frame = open.back();
        if (++frame.children > 2) {
            multifurcations.push_back(input.lastPositionText());
            multifurcationNode.push_back(frame.me);
        }
        // The record's index is its place in the list, so it is taken just before the record is
        // added.
        const int me = static_cast<int>(tree.nodes.size());
        tree.nodes.push_back(ParsedTree::Node{frame.me, "", 0, {}});
        nextOrFail(ch);
        if (ch == '(') {
            open.push_back({me, 0});
            continue;
        }
        readTail(me, false, ch);
        // Close the nodes that end here.
        while (ch == ')') {
            const int closing = open.back().me;
            open.pop_back();
            nextOrFail(ch);
            readTail(closing, true, ch);
            // Once the root is closed the stack is empty and must not be asked for its top; a
            // surplus ")" stays in ch and fails the test for ";" below.
            if (open.empty()) break;
        }
        if (open.empty()) break;
        if (ch != ',') fail("missing ')' in input tree expression " + input.lastPositionText());
    }
    if (ch != ';') fail("missing ';' in tree expression " + input.lastPositionText());
    settleRoot(tree, geneTree, unrootedByDefault, facts, multifurcations, multifurcationNode);
    records = nullptr;
    return true;
}

void StandardNewickReader::settleRoot(ParsedTree& tree, bool geneTree, bool unrootedByDefault, TreeFacts& facts,
                                      const std::vector<std::string>& multifurcations,
                                      const std::vector<int>& multifurcationNode)
{
    // The root is record 0, so its children are the records with parent 0.
    int rootChildren = 0;
    for (const ParsedTree::Node& node : tree.nodes)
        if (node.parent == 0) ++rootChildren;
    // A tree written unrooted would have its root drawn at random, and with it every result.
    if (!geneTree && rootChildren > 2)
        fail("the species tree is unrooted (its root has " + std::to_string(rootChildren) +
             " children); root it first, for example at an outgroup");
    // An absent marker also differs from true, so both unmarked trees and those marked "[&U]"
    // qualify; "[&R](A,B,C);" does not, and its root is left to resolveMultifurcations.
    const bool threeAtRoot = geneTree && rootChildren == 3 && facts.marker != true;
    // A marker outweighs both the default and the shape of the root.
    facts.rooted = facts.marker ? *facts.marker : !unrootedByDefault && !threeAtRoot;
    // A species tree counts as rooted even if marked "[&U]".
    if (!geneTree) facts.rooted = true;
    for (size_t i = 0; i < multifurcations.size(); ++i)
        if (!(threeAtRoot && multifurcationNode[i] == 0)) warn(warningPrefix + "multifurcation detected at " + multifurcations[i]);
    if (threeAtRoot) {
        // (A,B,C) is held as (A,(B,C)): the last two children of the root
        // go under a new node, which comes last among the records.
        const int joined = static_cast<int>(tree.nodes.size());
        // For (A,B,C) in records 1 to 3, A is the first seen and stays under 0, while B and C move
        // to record 4. Their own descendants follow without change, as they refer to B and C by
        // index. Record 4 is added after the loop, so the list does not grow while it is walked.
        int seen = 0;
        for (ParsedTree::Node& node : tree.nodes)
            if (node.parent == 0 && ++seen >= 2) node.parent = joined;
        tree.nodes.push_back(ParsedTree::Node{0, "", 0, {}});
    }
    // This comes after the joining, so that a root of three held as two has nothing left to
    // resolve.
    resolveMultifurcations(tree.nodes, random);
}
