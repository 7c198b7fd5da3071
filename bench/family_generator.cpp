/*
 * Simulates a species tree once, in the constructor, and then a fresh gene tree along it for each
 * geneNewick call. growSpecies sets the node times from which setRates derives the event rates;
 * growGenes lets lineages descend the species branches, resize fixes the number of surviving
 * leaves, and writeGenes prints what survives. All random draws advance one shared rng, so a gene
 * tree depends on the earlier geneNewick calls as well as on the seed.
 */
#include "family_generator.h"

#include <algorithm>
#include <sstream>
#include <utility>

FamilyGenerator::FamilyGenerator(int speciesLeaves, uint32_t seed) : rng(seed)
{
    growSpecies(std::max(speciesLeaves, 2));
    setRates(std::max(speciesLeaves, 2));
}

void FamilyGenerator::growSpecies(int leaves)
{
    parent = {-1};
    child0 = {-1};
    child1 = {-1};
    time = {0};
    std::vector<int> tips{0};
    double now = 0;
    // The root splits at time 0; afterwards every tip splits at rate 1.
    for (bool first = true; static_cast<int>(tips.size()) < leaves; first = false) {
        // With n tips each splitting at rate 1, the wait for the next split is exponential with
        // rate n.
        if (!first) now += std::exponential_distribution<double>(static_cast<double>(tips.size()))(rng);
        const size_t pick = std::uniform_int_distribution<size_t>(0, tips.size() - 1)(rng);
        const int node = tips[pick];
        time[node] = now;
        const int a = static_cast<int>(parent.size()), b = a + 1;
        for (int added = 0; added < 2; ++added) {
            parent.push_back(node);
            child0.push_back(-1);
            child1.push_back(-1);
            time.push_back(0);
        }
        child0[node] = a;
        child1[node] = b;
        // One child takes the split tip's slot and the other is appended, so a split adds one tip.
        // Splitting node 0 gives tips {1, 2}; splitting node 2 then gives {1, 3, 4}, leaves
        // written as S1, S3 and S4.
        tips[pick] = a;
        tips.push_back(b);
    }
    // One more wait after the last split gives the newest tips a branch of their own; dividing by
    // end then puts the leaves at time 1.
    const double end = now + std::exponential_distribution<double>(static_cast<double>(tips.size()))(rng);
    for (int tip : tips) time[tip] = end;
    for (double& t : time) t /= end;
}

// Rates per unit of time and lineage such that a family expects about one
// duplication, one transfer and one loss per twenty species.
void FamilyGenerator::setRates(int leaves)
{
    double total = 0;
    for (size_t v = 1; v < time.size(); ++v) total += time[v] - time[parent[v]];
    // One lineage on every branch expects rate * total events of each kind, which is 0.05 *
    // leaves: 5 for 100 leaves, however long the tree.
    const double rate = 0.05 * leaves / total;
    duplicationRate = transferRate = lossRate = rate;
}

std::string FamilyGenerator::speciesNewick(bool withLengths) const
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(8);
    // Each entry is a node and whether its children have been written.
    std::vector<std::pair<int, bool>> stack{{0, false}};
    while (!stack.empty()) {
        auto [v, done] = stack.back();
        stack.pop_back();
        if (v < 0) {
            out << ',';
            continue;
        }
        if (child0[v] >= 0 && !done) {
            out << '(';
            // The stack is last in, first out, so the pieces are pushed in reverse and v returns
            // last to close its bracket.
            stack.push_back({v, true});
            stack.push_back({child1[v], false});
            stack.push_back({-1, false});  // the comma between the children
            stack.push_back({child0[v], false});
            continue;
        }
        if (child0[v] >= 0) out << ')';
        else out << 'S' << v;
        if (withLengths && v > 0) out << ':' << time[v] - time[parent[v]];
    }
    out << ';';
    return out.str();
}

int FamilyGenerator::addGene(int parentGene, int species)
{
    genes.push_back({parentGene, -1, -1, species});
    const int id = static_cast<int>(genes.size()) - 1;
    if (parentGene >= 0) (genes[parentGene].child0 < 0 ? genes[parentGene].child0 : genes[parentGene].child1) = id;
    return id;
}

int FamilyGenerator::contemporary(int b, double t)
{
    std::vector<int> alive;
    for (size_t v = 1; v < time.size(); ++v)
        if (static_cast<int>(v) != b && time[parent[v]] < t && t < time[v]) alive.push_back(static_cast<int>(v));
    if (alive.empty()) return -1;
    return alive[std::uniform_int_distribution<size_t>(0, alive.size() - 1)(rng)];
}

bool FamilyGenerator::growGenes()
{
    genes.clear();
    const double total = duplicationRate + transferRate + lossRate;
    std::exponential_distribution<double> wait(total);
    std::uniform_real_distribution<double> kind(0, total);
    // A lineage: the gene node it hangs from, its species branch, its start time.
    struct Lineage {
        int parentGene;
        int branch;
        double start;
    };
    // The root's time is 0, so this first lineage is at its end at once and splits into the root's
    // two child branches.
    std::vector<Lineage> pending{{-1, 0, 0}};
    while (!pending.empty()) {
        const Lineage lineage = pending.back();
        pending.pop_back();
        const int b = lineage.branch;
        const double at = lineage.start + wait(rng);
        const int gene = addGene(lineage.parentGene, b);
        // No event before the branch ends: the gene passes to both child species, or stays as a
        // surviving leaf at a species leaf. The rest of the wait can be dropped because
        // exponential waits have no memory.
        if (at >= time[b]) {
            if (child0[b] >= 0) {
                pending.push_back({gene, child1[b], time[b]});
                pending.push_back({gene, child0[b], time[b]});
            }
            continue;
        }
        const double k = kind(rng);
        if (k < lossRate) {
            genes[gene].lost = true;
            continue;
        }
        const int target = k < lossRate + transferRate ? contemporary(b, at) : b;
        // One copy stays on b and the other goes to the target; a transfer that finds no recipient
        // thus becomes a duplication on b.
        pending.push_back({gene, target >= 0 ? target : b, at});
        pending.push_back({gene, b, at});
    }
    return !survivingLeaves().empty();
}

std::vector<int> FamilyGenerator::survivingLeaves() const
{
    std::vector<int> leaves;
    for (size_t g = 0; g < genes.size(); ++g)
        if (genes[g].child0 < 0 && !genes[g].lost) leaves.push_back(static_cast<int>(g));
    return leaves;
}

// Losses of random tips, or duplications of random tips, up to the size.
void FamilyGenerator::resize(int geneLeaves)
{
    std::vector<int> leaves = survivingLeaves();
    while (static_cast<int>(leaves.size()) > geneLeaves) {
        const size_t pick = std::uniform_int_distribution<size_t>(0, leaves.size() - 1)(rng);
        genes[leaves[pick]].lost = true;
        leaves[pick] = leaves.back();
        leaves.pop_back();
    }
    // Picking needs a nonempty list, which geneNewick ensures by regrowing until a leaf survives.
    // The chosen tip becomes an inner node with two leaves of the same species, so the count rises
    // by one.
    while (static_cast<int>(leaves.size()) < geneLeaves) {
        const size_t pick = std::uniform_int_distribution<size_t>(0, leaves.size() - 1)(rng);
        const int tip = leaves[pick];
        leaves[pick] = addGene(tip, genes[tip].species);
        leaves.push_back(addGene(tip, genes[tip].species));
    }
}

// Writes the surviving part: lost subtrees are left out and a node left with
// one surviving child is replaced by that child.
std::string FamilyGenerator::writeGenes() const
{
    std::vector<char> alive(genes.size(), 0);
    // Children have higher indices than their parent, so going backwards settles them before the
    // parent needs them.
    for (size_t g = genes.size(); g-- > 0;) {
        const GeneNode& node = genes[g];
        alive[g] = node.child0 < 0 ? !node.lost : (alive[node.child0] || (node.child1 >= 0 && alive[node.child1]));
    }
    // Follows single surviving children down to a leaf or a node with two. It must start at a
    // living node; with x lost, ((S1,x),S2) is written (S1,S2).
    auto lower = [&](int g) {
        while (genes[g].child0 >= 0) {
            const int a = genes[g].child0, b = genes[g].child1;
            const bool both = alive[a] && b >= 0 && alive[b];
            if (both) break;
            g = alive[a] ? a : b;
        }
        return g;
    };
    std::ostringstream out;
    std::vector<std::pair<int, bool>> stack{{lower(0), false}};
    while (!stack.empty()) {
        auto [g, done] = stack.back();
        stack.pop_back();
        if (g < 0) {
            out << ',';
            continue;
        }
        if (genes[g].child0 < 0) {
            out << 'S' << genes[g].species;
            continue;
        }
        if (done) {
            out << ')';
            continue;
        }
        out << '(';
        stack.push_back({g, true});
        stack.push_back({lower(genes[g].child1), false});
        stack.push_back({-1, false});
        stack.push_back({lower(genes[g].child0), false});
    }
    out << ';';
    return out.str();
}

std::string FamilyGenerator::geneNewick(int geneLeaves)
{
    while (!growGenes()) {
    }
    resize(std::max(geneLeaves, 2));
    return writeGenes();
}
