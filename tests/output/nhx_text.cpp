/*
 * Reads one NHX line in a single pass from left to right and answers simple questions about the
 * resulting tree. The parser appends a node when it meets its start and fills in name, length and
 * tags when it reaches the text after it, which for an inner node comes after its children. Nodes
 * refer to each other by index, so they stay linked while the vector grows. The queries walk these
 * indices and need at least the root.
 */
#include "output/nhx_text.h"

#include <stdexcept>

namespace {

class Parser {
public:
    explicit Parser(const std::string& text) : text(text) {}

    // In ((a,b),c) the root is node 0, the inner node 1, then a, b and c are 2, 3 and 4. A closing
    // bracket completes the node on top of open; the parse ends when the root is closed, and text
    // after that is not read.
    NhxTree tree()
    {
        NhxTree tree;
        // The inner nodes whose children are being read; no recursion, as trees may be deep.
        std::vector<int> open;
        tree.nodes.emplace_back();
        open.push_back(0);
        if (peek() != '(') {
            tail(tree.nodes[0]);
            return tree;
        }
        ++at;
        while (!open.empty()) {
            if (peek() == '(') {
                ++at;
                open.push_back(add(tree, open.back()));
                continue;
            }
            const int leaf = add(tree, open.back());
            tail(tree.nodes[leaf]);
            // Close every subtree that ends here.
            while (peek() == ')') {
                ++at;
                tail(tree.nodes[open.back()]);
                open.pop_back();
                if (open.empty()) break;
            }
            if (open.empty()) break;
            if (peek() != ',') fail("a comma");
            ++at;
        }
        return tree;
    }

private:
    static int add(NhxTree& tree, int parent)
    {
        tree.nodes.emplace_back();
        const int me = static_cast<int>(tree.nodes.size()) - 1;
        tree.nodes[me].parent = parent;
        tree.nodes[parent].children.push_back(me);
        return me;
    }

    // Past the end this gives ';', so a line without its semicolon ends in the same way as one
    // with it.
    char peek() const { return at < text.size() ? text[at] : ';'; }
    [[noreturn]] void fail(const char* what) const
    {
        throw std::runtime_error(std::string("NHX: expected ") + what + " at " + std::to_string(at));
    }

    // Reads what follows a leaf's start or a closing bracket: a name, an optional length and the
    // tags, which are required. In a quoted name a doubled quote stands for one, so 'it''s' is
    // read as it's.
    void tail(NhxNode& node)
    {
        if (peek() == '\'') {
            for (++at; !(text[at] == '\'' && peek2() != '\''); ++at) {
                if (text[at] == '\'') ++at;
                node.name += text[at];
            }
            ++at;
        } else {
            while (std::string("(),:;[").find(peek()) == std::string::npos) node.name += text[at++];
        }
        if (peek() == ':') {
            const size_t start = ++at;
            while (std::string("(),;[").find(peek()) == std::string::npos) ++at;
            node.length = std::stod(text.substr(start, at - start));
        }
        if (text.compare(at, 7, "[&&NHX:") != 0) fail("NHX tags");
        at += 7;
        const size_t end = text.find(']', at);
        if (end == std::string::npos) fail("]");
        for (size_t from = at; from < end;) {
            // The last tag has no colon after it, so the search is capped at the closing bracket:
            // S=a:D=Y gives S the value a and D the value Y.
            const size_t colon = std::min(text.find(':', from), end), equals = text.find('=', from);
            node.tags[text.substr(from, equals - from)] = text.substr(equals + 1, colon - equals - 1);
            from = colon + 1;
        }
        at = end + 1;
    }
    char peek2() const { return at + 1 < text.size() ? text[at + 1] : ';'; }

    const std::string& text;
    size_t at = 0;
};

}  // namespace

NhxTree parseNhx(const std::string& line) { return Parser(line).tree(); }

std::vector<int> NhxTree::preOrder() const
{
    std::vector<int> order, pending{0};
    while (!pending.empty()) {
        const int v = pending.back();
        pending.pop_back();
        order.push_back(v);
        // Children are pushed from last to first, so the first one is popped next.
        for (auto it = nodes[v].children.rbegin(); it != nodes[v].children.rend(); ++it) pending.push_back(*it);
    }
    return order;
}

std::vector<int> NhxTree::leaves() const
{
    std::vector<int> result;
    for (int v : preOrder())
        if (nodes[v].children.empty()) result.push_back(v);
    return result;
}

// Lifts the deeper node to the depth of the other, then both together until they meet. If a is an
// ancestor of b, the result is a.
int NhxTree::lca(int a, int b) const
{
    auto depth = [&](int v) {
        int d = 0;
        for (; nodes[v].parent >= 0; v = nodes[v].parent) ++d;
        return d;
    };
    int da = depth(a), db = depth(b);
    for (; da > db; --da) a = nodes[a].parent;
    for (; db > da; --db) b = nodes[b].parent;
    while (a != b) {
        a = nodes[a].parent;
        b = nodes[b].parent;
    }
    return a;
}

const std::string& NhxTree::outerLeaf(int v, int side) const
{
    while (!nodes[v].children.empty()) v = side == 0 ? nodes[v].children.front() : nodes[v].children.back();
    return nodes[v].name;
}
