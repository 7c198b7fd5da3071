#include "io/NewickReader.h"

#include <utility>

#include "base/Failure.h"
#include "io/resolve_multifurcations.h"

namespace {

// Hands the reader's comments to a receiver for as long as it lives.
class CommentsTo {
public:
    CommentsTo(Input& in, InputCommentCallbackBase* receiver) : in(in), before(in.callback)
    {
        in.callback = receiver;
    }
    ~CommentsTo() { in.callback = before; }
    CommentsTo(const CommentsTo&) = delete;
    CommentsTo& operator=(const CommentsTo&) = delete;

private:
    Input& in;
    InputCommentCallbackBase* before;
};

}  // namespace

NewickReader::NewickReader(Input& in, RandomSequence& random) : input(in), random(random) {}

void NewickReader::commentFound(std::string& comment) { waiting.push_back(std::move(comment)); }

void NewickReader::nextOrFail(char& ch)
{
    if (!input.nextAnyChar(ch)) fail("unexpected end in the tree expression " + input.positionText());
}

bool NewickReader::read(ParsedTree& tree)
{
    tree.nodes.clear();
    char ch;
    if (!input.nextAnyChar(ch)) return false;
    if (ch != '(') fail("problem in the tree expression " + input.positionText());
    records = &tree.nodes;
    // Comments before the tree's "(" belong to no node.
    waiting.clear();
    {
        CommentsTo collect(input, this);
        readNodes(ch);
    }
    if (ch != ';') fail("missing ';' in tree expression " + input.positionText());
    resolveMultifurcations();
    records = nullptr;
    return true;
}

int NewickReader::openRecord(int parent)
{
    records->push_back(ParsedTree::Node{parent, "", 0, {}});
    std::swap(records->back().comments, waiting);
    return static_cast<int>(records->size()) - 1;
}

// The tail of a node: an optional ":" and number, then the comments read so far.
void NewickReader::closeRecord(int me, char& ch)
{
    if (ch == ':') {
        (*records)[me].branchLength = input.readNumber();
        nextOrFail(ch);
    }
    std::vector<std::string>& own = (*records)[me].comments;
    own.insert(own.end(), std::make_move_iterator(waiting.begin()), std::make_move_iterator(waiting.end()));
    waiting.clear();
}

void NewickReader::readNodes(char& ch)
{
    // One frame per open "(": the record and the number of children begun.
    struct Frame {
        int me;
        int children;
    };
    std::vector<Frame> open;
    int parent = -1;
    while (true) {
        // Enter a node whose first character is in ch.
        const int me = openRecord(parent);
        if (ch == '(') {
            open.push_back({me, 0});
        } else {
            input.pushBack(ch);
            (*records)[me].name = input.getName();
            nextOrFail(ch);
            closeRecord(me, ch);
        }
        // Continue the innermost open node: begin its next child or close it.
        while (true) {
            if (open.empty()) return;
            Frame& frame = open.back();
            const bool firstChild = frame.children == 0;
            if (firstChild || ch == ',') {
                if (++frame.children > 2) warn("multifurcation detected at " + input.lastPositionText());
                nextOrFail(ch);
                parent = frame.me;
                break;
            }
            const int closing = frame.me;
            open.pop_back();
            if (ch != ')') fail("missing ')' in input tree expression " + input.lastPositionText());
            nextOrFail(ch);
            if (ch != ')' && ch != ',' && ch != ':') {
                input.pushBack(ch);
                (*records)[closing].name = input.getName();
                nextOrFail(ch);
            }
            closeRecord(closing, ch);
        }
    }
}

void NewickReader::resolveMultifurcations() { ::resolveMultifurcations(*records, random); }
