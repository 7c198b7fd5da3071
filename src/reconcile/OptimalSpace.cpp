#include "reconcile/OptimalSpace.h"

#include <algorithm>
#include <map>
#include <new>
#include <string>
#include <tuple>
#include <utility>

#include <gmpxx.h>

#include "recipients/RecipientScan.h"
#include "reconcile/ExplorationMemory.h"
#include "reconcile/TablesDoNotFit.h"
#include "reconcile/candidates.h"
#include "reconcile/event_node.h"

namespace {

using Wide = long long;

// A child's share of an option: mapped exactly to a species node (a cell), or
// anywhere below it, paying for the lineages lost on the way (a subtree cell).
struct Part {
    int row;
    int species;
    bool below;
};

// One optimal way of a cell: its candidate, the recipient of a transfer, and
// where the two children go (their rows are those of one split of the cell's row).
struct Option {
    Candidate candidate;
    int sign;       // -1 takes back a reconciliation that two transfers both hold
    int recipient;  // transfers; -1 otherwise
    Part first, second;  // child 0, child 1
};

// What is known of one gene row. Species lists are in increasing order, and
// every vector beside them follows their order.
struct Row {
    std::vector<int> wantedCells, wantedSubs;  // asked for by the parent's options, repeats allowed
    std::vector<int> cells, subs;
    std::vector<int> optionStart;  // by cell, one more at the end
    std::vector<Option> options;
    std::vector<mpz_class> cellCount, subCount;  // optimal reconciliations of the row's subtree
    std::vector<mpz_class> cellOut, subOut;      // optimal completions above the row
    std::map<std::tuple<int, int, int>, mpz_class> events;  // (kind, species, recipient): count
};

// A gene node of a drawn reconciliation: its cell and option, where its
// children landed.
struct Choice {
    int species = -1;
    const Option* option = nullptr;
    int left = -1, right = -1;
};

// What a row of the support table holds beside its count: names and numbers.
constexpr size_t kSupportRowBeside = 64;

// Whether a drawn option whose child 1 landed on right is the reconciliation
// that two transfers both hold, which only the one moving child 1 keeps.
bool takenBack(const Option& option, int right)
{
    return candidateModel[option.candidate].movedChild() == 0 && right == option.recipient;
}

int positionOf(const std::vector<int>& list, int s)
{
    return static_cast<int>(std::lower_bound(list.begin(), list.end(), s) - list.begin());
}

class Explorer {
public:
    Explorer(const FinishedCostRows& tables, const SpeciesIndex& species, const RunSettings& settings,
             const SpaceRows& shape, int number)
        : memory(number), tables(tables), species(species), settings(settings),
          costs(wideCosts(settings.costs)),
          scan(species, settings.recipients, settings.transferCost),
          shape(shape), rows(tables.geneNodes()), cellMark(species.size(), 0), subMark(species.size(), 0),
          sortedRows(tables.geneNodes()), preorder(species.postorder.rbegin(), species.postorder.rend())
    {
        const TransferCostRule& rule = settings.transferCost;
        const int deepest = *std::max_element(species.depth.begin(), species.depth.end());
        extraLow = std::min(rule.extra(1), rule.extra(2 * deepest));
        extraHigh = std::max(rule.extra(1), rule.extra(2 * deepest));
    }

    ReconciliationSpace explore(int number);

private:
    int cost(int g, int s) const { return tables.cost(g, s); }
    int sub(int g, int s) const { return tables.sub(g, s); }
    // Whether the subtree cell (g, s) reaches its value through child c of s.
    bool throughChild(int g, int s, int c) const
    {
        return c >= 0 && sub(g, c) < kUnreachableCost && Wide(settings.costs.loss) + sub(g, c) == sub(g, s);
    }
    bool atItself(int g, int s) const { return cost(g, s) < kUnreachableCost && cost(g, s) == sub(g, s); }
    int value(const Part& p) const { return p.below ? sub(p.row, p.species) : cost(p.row, p.species); }

    mpz_class& count(const Part& p)
    {
        Row& row = rows[p.row];
        return p.below ? row.subCount[positionOf(row.subs, p.species)]
                       : row.cellCount[positionOf(row.cells, p.species)];
    }
    mpz_class& out(const Part& p)
    {
        Row& row = rows[p.row];
        return p.below ? row.subOut[positionOf(row.subs, p.species)] : row.cellOut[positionOf(row.cells, p.species)];
    }

    void settleRow(int g);
    void listOptions(int g);
    void listSplitOptions(int s, Wide min, const std::array<int, 2>& children, std::vector<Option>& list);
    void listTransfers(int s, Wide min, Part stays, int movedRow, Candidate candidate, std::vector<Option>& list);
    const std::vector<std::pair<int, int>>& sortedRow(int r);
    void countRow(int g);
    void handDown(int g);
    ReconciledNode nodeOf(int g, const std::vector<Choice>& choices) const;
    // The chosen tree's rows from the root: each row, then child 0's, then child 1's.
    template <class Visit>
    void forEachChosenRow(const std::vector<Choice>& choices, Visit&& visit) const;
    std::vector<ReconciledNode> nodesOf(const std::vector<Choice>& choices) const;
    std::vector<ReconciledNode> median();
    std::vector<ReconciledNode> sample(gmp_randclass& random);
    int land(const Part& part, gmp_randclass& random);

    ExplorationMemory memory;
    const FinishedCostRows& tables;
    const SpeciesIndex& species;
    const RunSettings& settings;
    const EventCostsWide costs;
    const RecipientScan scan;
    const SpaceRows& shape;
    std::vector<Row> rows;
    std::vector<char> cellMark, subMark;  // of the row being settled
    std::vector<std::vector<std::pair<int, int>>> sortedRows;  // (cost, species), while the parent lists its options
    std::vector<int> preorder;  // of the species tree
    int extraLow = 0, extraHigh = 0;  // bounds of a transfer's extra cost
};

// The row's cells and subtree cells: those its parent asked for and, below a
// subtree cell, every cell it reaches its value through.
void Explorer::settleRow(int g)
{
    Row& row = rows[g];
    for (int s : row.wantedCells) cellMark[s] = 1;
    for (int s : row.wantedSubs) subMark[s] = 1;
    row.wantedCells = {};
    row.wantedSubs = {};
    for (int s : preorder) {
        if (!subMark[s]) continue;
        if (atItself(g, s)) cellMark[s] = 1;
        for (int c : {species.child0[s], species.child1[s]})
            if (throughChild(g, s, c)) subMark[c] = 1;
    }
    for (int s = 0; s < species.size(); ++s) {
        if (cellMark[s]) row.cells.push_back(s);
        if (subMark[s]) row.subs.push_back(s);
        cellMark[s] = subMark[s] = 0;
    }
}

const std::vector<std::pair<int, int>>& Explorer::sortedRow(int r)
{
    std::vector<std::pair<int, int>>& sorted = sortedRows[r];
    if (sorted.empty()) {
        for (int x = 0; x < species.size(); ++x)
            if (cost(r, x) < kUnreachableCost) sorted.push_back({cost(r, x), x});
        std::sort(sorted.begin(), sorted.end());
    }
    return sorted;
}

// The transfers of candidate out of the branch above s whose moved child
// (row movedRow) lands on a recipient so that the cell costs min, the other
// child going as stays says. When the recipient lies below where that child
// goes, the staying child can land there too; that one reconciliation is
// then held by both transfers, and the one moving child 0 takes it back.
void Explorer::listTransfers(int s, Wide min, Part stays, int movedRow, Candidate candidate,
                             std::vector<Option>& list)
{
    const int staysCell = value(stays);
    if (staysCell >= kUnreachableCost) return;
    const CandidateModel& model = candidateModel[candidate];
    const Wide target = min - fixedCost(model, costs) - staysCell;
    const std::vector<std::pair<int, int>>& sorted = sortedRow(movedRow);
    auto from = std::lower_bound(sorted.begin(), sorted.end(), target - extraHigh,
                                 [](const std::pair<int, int>& entry, Wide value) { return entry.first < value; });
    std::vector<int> recipients;
    for (auto it = from; it != sorted.end() && it->first <= target - extraLow; ++it) {
        const int x = it->second;
        if (!scan.admits(s, x)) continue;
        const int extra = settings.transferCost.varies() ? settings.transferCost.extra(scan.distance(s, x)) : 0;
        if (Wide(it->first) + extra == target) recipients.push_back(x);
    }
    std::sort(recipients.begin(), recipients.end());
    const int movedChild = model.movedChild();
    auto option = [&](int sign, int x, Part other) {
        const Part moved{movedRow, x, false};
        list.push_back({candidate, sign, x, movedChild == 0 ? moved : other, movedChild == 0 ? other : moved});
    };
    for (int x : recipients) {
        option(1, x, stays);
        const int edges = species.depth[x] - species.depth[stays.species];
        const bool bothThere = stays.below && x != stays.species && species.isAncestorOrSelf(stays.species, x) &&
                               Wide(cost(stays.row, x)) + costs.loss * edges == staysCell;
        if (movedChild == 0 && bothThere) option(-1, x, Part{stays.row, x, false});
    }
}

// The options of the cell of cost min at s whose children are the rows of one split.
void Explorer::listSplitOptions(int s, Wide min, const std::array<int, 2>& children, std::vector<Option>& list)
{
    const int s1 = species.child0[s], s2 = species.child1[s];
    auto part = [&](const CandidateModel& model, int k) {
        const Place place = model.child[k].place;
        return Part{children[static_cast<size_t>(k)], placeSpecies(place, s, s1, s2), placeBelow(place)};
    };
    for (const Candidate c : s1 >= 0 ? stayingAtInner : stayingAtLeaf) {
        const CandidateModel& model = candidateModel[c];
        const Part first = part(model, 0), second = part(model, 1);
        const int a = value(first), b = value(second);
        if (a < kUnreachableCost && b < kUnreachableCost && Wide(a) + b + fixedCost(model, costs) == min)
            list.push_back({c, 1, -1, first, second});
    }
    if (s == 0) return;
    for (const Candidate c : moving) {
        const int k = candidateModel[c].movedChild();
        listTransfers(s, min, part(candidateModel[c], 1 - k), children[static_cast<size_t>(k)], c, list);
    }
}

// A cell's options, split by split in the row's order of splits.
void Explorer::listOptions(int g)
{
    Row& row = rows[g];
    const int splitCount = shape.splitCount[static_cast<size_t>(g)];
    for (int s : row.cells) {
        row.optionStart.push_back(static_cast<int>(row.options.size()));
        for (int k = 0; k < splitCount; ++k) listSplitOptions(s, cost(g, s), shape.split(g, k), row.options);
    }
    row.optionStart.push_back(static_cast<int>(row.options.size()));
    for (const Option& option : row.options) {
        for (const Part& part : {option.first, option.second})
            (part.below ? rows[part.row].wantedSubs : rows[part.row].wantedCells).push_back(part.species);
    }
    // The options, and the children's cells they ask for.
    memory.add(row.options.capacity() * (sizeof(Option) + 2 * sizeof(int)));
    for (int k = 0; k < splitCount; ++k)
        for (int child : shape.split(g, k)) sortedRows[child] = {};
}

void Explorer::countRow(int g)
{
    Row& row = rows[g];
    row.cellCount.assign(row.cells.size(), shape.isLeaf(g) ? 1 : 0);
    if (!shape.isLeaf(g)) {
        for (size_t i = 0; i < row.cells.size(); ++i)
            for (int k = row.optionStart[i]; k < row.optionStart[i + 1]; ++k) {
                const Option& option = row.options[k];
                const mpz_class ways = count(option.first) * count(option.second);
                if (option.sign > 0) row.cellCount[i] += ways;
                else row.cellCount[i] -= ways;
            }
    }
    row.subCount.assign(row.subs.size(), 0);
    for (int s : species.postorder) {
        if (!std::binary_search(row.subs.begin(), row.subs.end(), s)) continue;
        mpz_class& total = row.subCount[positionOf(row.subs, s)];
        if (atItself(g, s)) total += row.cellCount[positionOf(row.cells, s)];
        for (int c : {species.child0[s], species.child1[s]})
            if (throughChild(g, s, c)) total += row.subCount[positionOf(row.subs, c)];
    }
    // The counts and, for the events' counts, as many numbers of about their size.
    size_t limbs = 0;
    for (const auto* counts : {&row.cellCount, &row.subCount})
        for (const mpz_class& c : *counts) limbs += mpz_size(c.get_mpz_t());
    memory.add(2 * ((row.cells.size() + row.subs.size()) * sizeof(mpz_class) + limbs * sizeof(mp_limb_t)));
}

// Hands the completions above each cell of the row down to the cells of its
// children, and counts the row's events.
void Explorer::handDown(int g)
{
    Row& row = rows[g];
    for (int s : preorder) {
        if (!std::binary_search(row.subs.begin(), row.subs.end(), s)) continue;
        const mpz_class& above = row.subOut[positionOf(row.subs, s)];
        if (atItself(g, s)) row.cellOut[positionOf(row.cells, s)] += above;
        for (int c : {species.child0[s], species.child1[s]})
            if (throughChild(g, s, c)) row.subOut[positionOf(row.subs, c)] += above;
    }
    if (shape.isLeaf(g)) return;
    for (size_t i = 0; i < row.cells.size(); ++i)
        for (int k = row.optionStart[i]; k < row.optionStart[i + 1]; ++k) {
            const Option& option = row.options[k];
            const mpz_class& above = row.cellOut[i];
            const mpz_class first = count(option.first), second = count(option.second);
            mpz_class toFirst = above * second, toSecond = above * first, held = toFirst * first;
            if (option.sign < 0) toFirst = -toFirst, toSecond = -toSecond, held = -held;
            out(option.first) += toFirst;
            out(option.second) += toSecond;
            row.events[{candidateModel[option.candidate].event, row.cells[i], option.recipient}] += held;
        }
    // A map entry: the key, a count and the tree's links.
    size_t limbs = 0;
    for (const auto& [key, held] : row.events) limbs += mpz_size(held.get_mpz_t());
    memory.add(row.events.size() * (sizeof(std::tuple<int, int, int>) + sizeof(mpz_class) + 4 * sizeof(void*)) +
               limbs * sizeof(mp_limb_t));
}

ReconciledNode Explorer::nodeOf(int g, const std::vector<Choice>& choices) const
{
    const Choice& at = choices[g];
    GeneNode* const gene = shape.gene[static_cast<size_t>(g)];
    if (shape.isLeaf(g)) return {gene, at.species, LeafEvent, -1, -1, -1, -1, 0};
    const Option& option = *at.option;
    return eventNode(gene, at.species, option.candidate, at.left, at.right, option.recipient, species.depth);
}

template <class Visit>
void Explorer::forEachChosenRow(const std::vector<Choice>& choices, Visit&& visit) const
{
    std::vector<int> open = {shape.root};
    while (!open.empty()) {
        const int g = open.back();
        open.pop_back();
        visit(g);
        if (shape.isLeaf(g)) continue;
        open.push_back(choices[g].option->second.row);
        open.push_back(choices[g].option->first.row);
    }
}

// In the chosen tree's post-order: child 0's subtree, child 1's, the row.
std::vector<ReconciledNode> Explorer::nodesOf(const std::vector<Choice>& choices) const
{
    std::vector<ReconciledNode> nodes;
    std::vector<std::pair<int, bool>> open = {{shape.root, false}};  // a row, and whether its children are done
    while (!open.empty()) {
        const auto [g, childrenDone] = open.back();
        open.pop_back();
        if (childrenDone || shape.isLeaf(g)) {
            nodes.push_back(nodeOf(g, choices));
            continue;
        }
        open.push_back({g, true});
        open.push_back({choices[g].option->second.row, false});
        open.push_back({choices[g].option->first.row, false});
    }
    return nodes;
}

// Ties: the root's species node with the smallest idx; in a cell, the first
// option in the candidates' order (recipients by increasing idx); a child
// landing below a species node stays on it before going to child 0's
// subtree, and goes there before child 1's.
std::vector<ReconciledNode> Explorer::median()
{
    std::vector<std::vector<mpz_class>> cellScore(rows.size()), subScore(rows.size());
    std::vector<std::vector<int>> bestOption(rows.size());
    auto score = [&](const Part& p) -> const mpz_class& {
        const Row& row = rows[p.row];
        return p.below ? subScore[p.row][positionOf(row.subs, p.species)]
                       : cellScore[p.row][positionOf(row.cells, p.species)];
    };
    for (const int g : shape.upward) {
        const Row& row = rows[g];
        cellScore[g].assign(row.cells.size(), 0);
        bestOption[g].assign(row.cells.size(), -1);
        if (!shape.isLeaf(g)) {
            for (size_t i = 0; i < row.cells.size(); ++i)
                for (int k = row.optionStart[i]; k < row.optionStart[i + 1]; ++k) {
                    const Option& option = row.options[k];
                    if (option.sign < 0) continue;
                    const EventKind kind = candidateModel[option.candidate].event;
                    mpz_class value = row.events.at({kind, row.cells[i], option.recipient});
                    value += score(option.first) + score(option.second);
                    if (bestOption[g][i] < 0 || value > cellScore[g][i]) {
                        cellScore[g][i] = value;
                        bestOption[g][i] = k;
                    }
                }
        }
        subScore[g].assign(row.subs.size(), -1);
        for (int s : species.postorder) {
            if (!std::binary_search(row.subs.begin(), row.subs.end(), s)) continue;
            mpz_class& best = subScore[g][positionOf(row.subs, s)];
            if (atItself(g, s)) best = cellScore[g][positionOf(row.cells, s)];
            for (int c : {species.child0[s], species.child1[s]})
                if (throughChild(g, s, c)) best = std::max(best, subScore[g][positionOf(row.subs, c)]);
        }
    }
    // Where a child lands below a species node on the median.
    auto landing = [&](const Part& p) {
        int s = p.species;
        if (!p.below) return s;
        while (true) {
            const mpz_class& best = subScore[p.row][positionOf(rows[p.row].subs, s)];
            if (atItself(p.row, s) && cellScore[p.row][positionOf(rows[p.row].cells, s)] == best) return s;
            const int c1 = species.child0[s];
            s = throughChild(p.row, s, c1) && subScore[p.row][positionOf(rows[p.row].subs, c1)] == best
                    ? c1 : species.child1[s];
        }
    };
    std::vector<Choice> choices(rows.size());
    const int root = shape.root;
    const Row& top = rows[root];
    int rootCell = 0;
    for (size_t i = 1; i < top.cells.size(); ++i)
        if (cellScore[root][i] > cellScore[root][rootCell]) rootCell = static_cast<int>(i);
    choices[root].species = top.cells[rootCell];
    forEachChosenRow(choices, [&](int g) {
        if (shape.isLeaf(g)) return;
        Choice& at = choices[g];
        const int i = positionOf(rows[g].cells, at.species);
        at.option = &rows[g].options[bestOption[g][i]];
        at.left = choices[at.option->first.row].species = landing(at.option->first);
        at.right = choices[at.option->second.row].species = landing(at.option->second);
    });
    return nodesOf(choices);
}

// A species node where the part lands, uniformly among its optimal ones.
int Explorer::land(const Part& part, gmp_randclass& random)
{
    if (!part.below) return part.species;
    int s = part.species;
    const Row& row = rows[part.row];
    mpz_class r = random.get_z_range(row.subCount[positionOf(row.subs, s)]);
    while (true) {
        if (atItself(part.row, s)) {
            const mpz_class& here = row.cellCount[positionOf(row.cells, s)];
            if (r < here) return s;
            r -= here;
        }
        const int c1 = species.child0[s];
        if (throughChild(part.row, s, c1)) {
            const mpz_class& there = row.subCount[positionOf(row.subs, c1)];
            if (r < there) {
                s = c1;
                continue;
            }
            r -= there;
        }
        s = species.child1[s];
    }
}

// Draws each cell's option in proportion to the reconciliations it holds.
// A reconciliation that two transfers both hold is kept only through the
// transfer of child 1: the transfer of child 0 draws again when its staying
// child lands on the recipient.
std::vector<ReconciledNode> Explorer::sample(gmp_randclass& random)
{
    std::vector<Choice> choices(rows.size());
    const Row& top = rows[shape.root];
    mpz_class total = 0;
    for (const mpz_class& c : top.cellCount) total += c;
    mpz_class r = random.get_z_range(total);
    for (size_t i = 0; i < top.cells.size(); ++i) {
        if (r < top.cellCount[i]) {
            choices[shape.root].species = top.cells[i];
            break;
        }
        r -= top.cellCount[i];
    }
    forEachChosenRow(choices, [&](int g) {
        if (shape.isLeaf(g)) return;
        Choice& at = choices[g];
        const Row& row = rows[g];
        const int i = positionOf(row.cells, at.species);
        mpz_class held = 0;
        for (int k = row.optionStart[i]; k < row.optionStart[i + 1]; ++k)
            if (row.options[k].sign > 0) held += count(row.options[k].first) * count(row.options[k].second);
        do {
            mpz_class pick = random.get_z_range(held);
            for (int k = row.optionStart[i];; ++k) {
                const Option& option = row.options[k];
                if (option.sign < 0) continue;
                const mpz_class ways = count(option.first) * count(option.second);
                if (pick < ways) {
                    at.option = &option;
                    break;
                }
                pick -= ways;
            }
            at.left = land(at.option->first, random);
            at.right = land(at.option->second, random);
        } while (takenBack(*at.option, at.right));
        choices[at.option->first.row].species = at.left;
        choices[at.option->second.row].species = at.right;
    });
    return nodesOf(choices);
}

ReconciliationSpace Explorer::explore(int number)
{
    const int g0 = shape.root;
    Wide minimum = kUnreachableCost;
    for (int s = 0; s < species.size(); ++s) minimum = std::min<Wide>(minimum, cost(g0, s));
    for (int s = 0; s < species.size(); ++s)
        if (cost(g0, s) == minimum) rows[g0].wantedCells.push_back(s);
    for (const int g : shape.downward) {
        settleRow(g);
        if (!shape.isLeaf(g)) listOptions(g);
    }
    for (const int g : shape.upward) countRow(g);
    // The events' counts, which the samples do not need.
    if (settings.space.supports || settings.space.median) {
        for (Row& row : rows) {
            row.cellOut.assign(row.cells.size(), 0);
            row.subOut.assign(row.subs.size(), 0);
        }
        std::fill(rows[g0].cellOut.begin(), rows[g0].cellOut.end(), 1);
        for (const int g : shape.downward) handDown(g);
    }

    ReconciliationSpace space;
    mpz_class total = 0;
    for (const mpz_class& c : rows[g0].cellCount) total += c;
    space.count = total.get_str();
    if (settings.space.supports) {
        for (const int g : shape.upward) {
            for (const auto& [key, held] : rows[g].events) {
                const auto [kind, s, recipient] = key;
                mpq_class share(held, total);
                share.canonicalize();
                space.supports.push_back({shape.gene[static_cast<size_t>(g)], static_cast<EventKind>(kind), s, recipient,
                                          held.get_str(), share.get_d()});
                // The event, and its row of the table that is written from it.
                const size_t digits = space.supports.back().count.size();
                memory.add(sizeof(EventSupport) + digits + digits + kSupportRowBeside);
            }
        }
    }
    if (settings.space.median) space.median = median();
    if (settings.space.samples > 0) {
        gmp_randclass random(gmp_randinit_default);
        random.seed(mpz_class(settings.space.seed) * (mpz_class(1) << 32) + number);
        for (int k = 0; k < settings.space.samples; ++k) space.samples.push_back(sample(random));
    }
    return space;
}

}  // namespace

ReconciliationSpace exploreOptimalSpace(const FinishedCostRows& tables, const SpeciesIndex& species,
                                        const RunSettings& settings, const SpaceRows& shape, int number)
{
    try {
        return Explorer(tables, species, settings, shape, number).explore(number);
    } catch (const std::bad_alloc&) {
        // Taken by others since the last check, or beyond what the check counts.
        throw TablesDoNotFit("gene tree " + std::to_string(number) +
                             " ran out of memory exploring its optimal reconciliations");
    }
}
