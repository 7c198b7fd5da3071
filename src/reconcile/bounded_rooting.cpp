// The cheapest rooting of an unrooted gene tree by a search with bounds.
//
// Below a node p other than the root, the view of the tree above a child c
// (its sibling and the view above p, joined at p) is one row computed from
// two. The rooting on c's edge joins c's own row with that view. Every
// candidate of a cell is a sum of cells of the rows it joins and costs that
// are not negative, so with such costs a joined row costs at least the sum
// of the cheapest cells of its parts. That bounds each rooting, and each
// subtree of rootings, before any row of it is computed: what cannot reach
// the cheapest cost found so far is skipped. Costs of rootings are the same
// whichever child of the joining node a row stands for, so the views need
// not follow the tour's order of children.
//
// Rootings of one tree often cost within a few units of each other, so
// whole subtrees are seldom skipped; single cells are. A cell of the view
// above c that costs more than the cheapest rooting so far less what c's
// subtree adds at least is on no rooting that can still be the cheapest:
// it is written as kUnreachableCost without being worked out, and so is every cell
// whose lower bound from its two rows already passes that cap. Such rows
// are exact wherever a cheapest rooting reads them and too dear elsewhere.
// A rooting is costed by its cheapest cell alone. Views keep the answers
// of their transfer searches while they wait. Where caps are tight, few
// cells of a view's row have a bound within its cap, though its two rows
// reach most species nodes: a capped view is worked out over those cells
// alone when they are fewer than half the row (cellsWithin, row_pass.h),
// and its subtree cells carried up from them. An uncapped view reaches the
// species nodes its sibling's row and the view above reach: its row is
// worked out over those alone when they are few (ReachableCells.h). A
// rooting's cells are bounded a block at a time (cheapestJoinedCell).
#include <algorithm>

#include "base/traversal.h"
#include "reconcile/Reconciler.h"
#include "reconcile/row_pass.h"

namespace {

// Rows of views, taken and given back as the search goes, with the species
// nodes each reaches.
class ScratchRows {
public:
    explicit ScratchRows(int n) : n(static_cast<size_t>(n)) {}

    int take()
    {
        if (free.empty()) {
            free.push_back(static_cast<int>(costs.size()));
            costs.emplace_back(n);
            subs.emplace_back(n);
            reachCells.emplace_back();
            reaches.emplace_back();
        }
        const int id = free.back();
        free.pop_back();
        return id;
    }
    void give(int id) { free.push_back(id); }
    int* cost(int id) { return costs[static_cast<size_t>(id)].data(); }
    int* sub(int id) { return subs[static_cast<size_t>(id)].data(); }
    CostRows rows(int id) { return {cost(id), sub(id)}; }
    // Where the row's reachable species nodes are written, and what was.
    std::vector<int>& reachOut(int id) { return reachCells[static_cast<size_t>(id)]; }
    ReachList& reach(int id) { return reaches[static_cast<size_t>(id)]; }

private:
    size_t n;
    std::vector<std::vector<int>> costs, subs, reachCells;
    std::vector<ReachList> reaches;
    std::vector<int> free;
};

// By the idx of every gene node v: the tour's order of the edges, for ties;
// the size of v's subtree; and low[v], the least that the parts of v's
// subtree add to any rooting on an edge in it: the cheapest of v's row, or
// of a child's parts plus the other child's row.
struct SubtreeBounds {
    SubtreeBounds(GeneNode* root, int m, const std::vector<int>& rowMin)
        : order(static_cast<size_t>(m)), size(static_cast<size_t>(m)), low(static_cast<size_t>(m))
    {
        int visited = 0;
        forEachPreOrder(root, [&](GeneNode* v) { order[v->idx] = visited++; });
        forEachPostOrder(root, [&](GeneNode* v) {
            const int i = v->idx;
            if (v->isLeaf()) {
                size[i] = 1;
                low[i] = 0;
                return;
            }
            const int a = v->child(0)->idx, b = v->child(1)->idx;
            size[i] = size[a] + size[b] + 1;
            low[i] = std::min({static_cast<long long>(rowMin[i]), low[a] + rowMin[b], low[b] + rowMin[a]});
        });
    }

    std::vector<int> order, size;
    std::vector<long long> low;
};

// The view above a node: the row of a view (a scratch row, or -1 - idx for
// a gene node's own row) and its cheapest cell.
struct View {
    GeneNode* node;
    int row;
    long long min;
};

// The cheapest rooting found so far, how many edges cost as much, and the
// bounds that skip what cannot reach it. Of equally cheap edges the one
// first in the tour's order is kept, whatever the order of the search.
class CheapestRooting {
public:
    CheapestRooting(GeneNode* root, long long cost, const std::vector<int>& order, bool bounded)
        : order(order), bounded(bounded), best(cost), bestNode(root)
    {
    }

    // Whether what costs at least bound cannot be among the cheapest. Cells
    // never exceed kUnreachableCost, so neither does a bound.
    bool beyond(long long bound) const { return bounded && std::min<long long>(bound, kUnreachableCost) > best; }
    // The cap of a row whose cells above limit are of no use; without
    // bounds every cell is worked out.
    long long cap(long long limit) const { return bounded ? limit : static_cast<long long>(kUnreachableCost); }
    long long cost() const { return best; }
    GeneNode* edge() const { return bestNode; }
    int edges() const { return count; }

    // The rooting above v costs cost.
    void consider(GeneNode* v, long long cost)
    {
        if (cost < best) {
            best = cost;
            bestNode = v;
            count = 1;
        } else if (cost == best) {
            ++count;
            if (order[v->idx] < order[bestNode->idx]) bestNode = v;
        }
    }

private:
    const std::vector<int>& order;
    const bool bounded;
    long long best;
    GeneNode* bestNode;
    int count = 1;
};

}  // namespace

GeneNode* Reconciler::cheapestEdge(GeneNode* root)
{
    const std::vector<int>& rowMin = rows.rowMin;
    cheapestRooting = rowMin[root->idx];
    result.optimalRoots = 1;
    if (root->isLeaf()) return root;
    const int m = static_cast<int>(rows.nodes.size());
    const SubtreeBounds bounds(root, m, rowMin);
    const std::vector<long long>& low = bounds.low;
    const bool bounded = boundRootings && costs.duplication >= 0 && costs.transfer >= 0 && costs.loss >= 0 &&
                         extrasBounded && extraLow >= 0;
    CheapestRooting cheapest(root, rowMin[root->idx], bounds.order, bounded);

    ScratchRows scratch(index.size());
    const int edgeRow = scratch.take();  // the root on an edge; only its cheapest cell is read
    auto idOf = [&](int row) { return row >= 0 ? m + row : -1 - row; };
    auto rowsOfView = [&](int row) { return row >= 0 ? scratch.rows(row) : rows.rowsOf(-1 - row, 1); };
    auto reachOfView = [&](int row) { return row >= 0 ? scratch.reach(row) : reachable.of(-1 - row); };
    std::vector<uint8_t> marks;  // scratch of the lists of capped views
    // Joins the view above p with the row of p's child 1 - i into the view
    // above child i, and considers the rooting on that child's edge. Returns
    // the view when the search goes on below the child.
    auto searchChild = [&](const View& above, int i) -> View {
        GeneNode* p = above.node;
        GeneNode* c = p->child(i);
        const int ci = c->idx, si = p->child(1 - i)->idx;
        if (cheapest.beyond(above.min + rowMin[si] + low[ci])) return {nullptr, 0, 0};
        const int row = scratch.take();
        const CostRows sibling = rows.rowsOf(si, 0), view = rowsOfView(above.row);
        const long long cap = cheapest.cap(cheapest.cost() - low[ci]);
        ReachList reach;
        if (cap < kUnreachableCost && reachable.inUse()) {
            reach = cellsWithin(index, costs, sibling, view, searchLow(rowMin[si]), searchLow(above.min), cap,
                                reachable.cappedLimit(), marks, scratch.reachOut(row));
            scratch.reach(row) = {};
        } else {
            reach = scratch.reach(row) = reachable.join(reachable.of(si), reachOfView(above.row), scratch.reachOut(row));
        }
        const int viewMin = combine(si, sibling, rowMin[si], idOf(above.row), view, static_cast<int>(above.min),
                                    scratch.cost(row), scratch.sub(row), cap, reach);
        if (viewAnswers.size() <= static_cast<size_t>(row)) viewAnswers.resize(static_cast<size_t>(row) + 1);
        viewAnswers[static_cast<size_t>(row)].forget();
        if (!cheapest.beyond(rowMin[ci] + viewMin)) {
            const CostRows own = rows.rowsOf(ci, 0);
            cheapest.consider(c, bounded ? cheapestJoin(ci, own, rowMin[ci], m + row, scratch.rows(row), viewMin,
                                                        cheapest.cost())
                                         : combine(ci, own, rowMin[ci], m + row, scratch.rows(row), viewMin,
                                                   scratch.cost(edgeRow), scratch.sub(edgeRow), kUnreachableCost, {}));
        }
        if (!c->isLeaf()) {
            const int c0 = c->child(0)->idx, c1 = c->child(1)->idx;
            if (!cheapest.beyond(viewMin + std::min(low[c0] + rowMin[c1], low[c1] + rowMin[c0]))) return {c, row, viewMin};
        }
        scratch.give(row);
        return {nullptr, 0, 0};
    };

    std::vector<View> stack;
    GeneNode* a = root->child(0);
    GeneNode* b = root->child(1);
    if (!b->isLeaf()) stack.push_back({b, -1 - a->idx, rowMin[a->idx]});
    if (!a->isLeaf()) stack.push_back({a, -1 - b->idx, rowMin[b->idx]});
    while (!stack.empty()) {
        const View above = stack.back();
        stack.pop_back();
        const View next[2] = {searchChild(above, 0), searchChild(above, 1)};
        if (above.row >= 0) scratch.give(above.row);
        // The smaller subtree is searched first, so that few views wait at once.
        const std::vector<int>& size = bounds.size;
        const int larger = next[0].node && next[1].node && size[next[1].node->idx] > size[next[0].node->idx] ? 1 : 0;
        for (int i : {larger, 1 - larger})
            if (next[i].node) stack.push_back(next[i]);
    }
    result.optimalRoots = cheapest.edges();
    cheapestRooting = cheapest.cost();
    return cheapest.edge();
}
