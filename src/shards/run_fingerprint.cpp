#include "shards/run_fingerprint.h"

#include <cstdint>
#include <cstring>

#include "base/traversal.h"
#include "tree/GeneSample.h"

namespace {

// Two 64-bit FNV-1a hashes from different starts: enough that folders of
// another run are never taken for this one's by accident. Not a defence
// against someone who forges a folder, which could hold any result anyway.
class Hash {
public:
    void bytes(const void* data, size_t size)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            first = (first ^ p[i]) * prime;
            second = (second ^ p[i]) * prime;
        }
    }
    void number(long long value) { bytes(&value, sizeof value); }
    void real(double value) { bytes(&value, sizeof value); }
    // With its length, so that no two lists of texts hash alike by their joins.
    void text(const std::string& value)
    {
        number(static_cast<long long>(value.size()));
        bytes(value.data(), value.size());
    }
    std::string hex() const
    {
        static const char digits[] = "0123456789abcdef";
        std::string out;
        for (uint64_t part : {first, second})
            for (int shift = 60; shift >= 0; shift -= 4) out += digits[(part >> shift) & 15];
        return out;
    }

private:
    static constexpr uint64_t prime = 1099511628211ull;
    uint64_t first = 14695981039346656037ull;
    uint64_t second = 0x84222325cbf29ce4ull;
};

// The shape, names and lengths of the tree, as an opening and a closing mark
// around every inner node; leafExtra adds what a leaf carries beside them.
template <class N, class LeafExtra>
void hashTree(Hash& hash, N* root, LeafExtra&& leafExtra)
{
    walkTree(
        root,
        [&](N* node) {
            if (node->isLeaf()) leafExtra(node);
            else hash.number(-1);
        },
        [](N*) {},
        [&](N* node) {
            if (!node->isLeaf()) hash.number(-2);
            hash.text(node->name());
            hash.real(node->branchLength);
        });
}

// The clades and splits of a sample, each clade by its splits.
void hashSample(Hash& hash, const GeneSample& sample)
{
    hash.number(static_cast<long long>(sample.trees));
    for (const GeneSample::Clade& clade : sample.clades) hash.number(clade.splitCount);
    for (const auto& [a, b] : sample.splits) {
        hash.number(a);
        hash.number(b);
    }
}

void hashSettings(Hash& hash, const RunSettings& settings, unsigned int seed)
{
    hash.number(seed);
    hash.number(settings.costs.duplication);
    hash.number(settings.costs.transfer);
    hash.number(settings.costs.loss);
    hash.number(settings.transferCost.type);
    hash.number(settings.transferCost.threshold);
    hash.number(settings.transferCost.additional);
    hash.number(static_cast<int>(settings.recipients));
    hash.number(settings.keepGoing);
    // What each tree's record holds of its optimal reconciliations.
    hash.number(settings.space.supports);
    hash.number(settings.space.samples);
    hash.number(settings.space.median);
    // Hashed only where given, so that the fingerprints of other runs stay as they were.
    if (settings.polytomies.collapseBelow) {
        hash.text("collapse below");
        hash.real(*settings.polytomies.collapseBelow);
    }
}

}  // namespace

std::string runFingerprint(const TreeSet& trees, const RunSettings& settings, unsigned int seed)
{
    Hash hash;
    hash.text("dtlrec run 1");
    hashSettings(hash, settings, seed);
    hashTree(hash, trees.speciesTree->root, [](SpeciesNode*) {});
    hash.number(static_cast<long long>(trees.geneTrees.size()));
    for (const auto& tree : trees.geneTrees) {
        hash.text(tree->family);
        hash.number(tree->rooted);
        hash.text(tree->skipReason);
        hashTree(hash, tree->root, [&](GeneNode* leaf) {
            hash.number(leaf->primaryMapping ? leaf->primaryMapping->idx : -1);
        });
        if (tree->sample) hashSample(hash, *tree->sample);
    }
    return hash.hex();
}
