#include "shards/ShardFolders.h"

#include <charconv>
#include <filesystem>

#include "base/Failure.h"
#include "base/traversal.h"
#include "shards/shard_file.h"
#include "tree/lca_mapping.h"

namespace {

template <class T>
bool parseNumber(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

// Whether the file's last line is the end line a finished shard writes.
bool endsComplete(std::ifstream& in)
{
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff tail = size < 64 ? size : 64;
    std::string text(static_cast<size_t>(tail), '\0');
    in.seekg(size - tail);
    in.read(text.data(), tail);
    in.clear();
    in.seekg(0);
    if (text.empty() || text.back() != '\n') return false;
    const size_t lineStart = text.rfind('\n', text.size() - 2);
    return text.compare(lineStart == std::string::npos ? 0 : lineStart + 1, 4, "end\t") == 0;
}

}  // namespace

ShardFolders::ShardFolders(const std::vector<std::string>& folders, bool exploresSpace) : exploresSpace(exploresSpace)
{
    if (folders.empty()) fail("option --merge needs at least one shard folder");
    std::vector<Shard> read;
    for (const std::string& folder : folders) read.push_back(readHeader(folder));
    const int count = read.front().choice.count;
    const std::string firstFolder = read.front().folder;
    shards.resize(static_cast<size_t>(count));
    for (Shard& shard : read) {
        if (shard.choice.count != count)
            fail("shard folder " + shard.folder + " is shard " + std::to_string(shard.choice.index) + " of " +
                 std::to_string(shard.choice.count) + ", but shard folder " + firstFolder + " is of " +
                 std::to_string(count));
        Shard& place = shards[static_cast<size_t>(shard.choice.index - 1)];
        if (place.stream)
            fail("shard " + std::to_string(shard.choice.index) + " of " + std::to_string(count) +
                 " is given twice: shard folders " + place.folder + " and " + shard.folder);
        place = std::move(shard);
    }
    for (size_t k = 0; k < shards.size(); ++k)
        if (!shards[k].stream)
            fail("shard " + std::to_string(k + 1) + " of " + std::to_string(count) + " is missing from the merge");
}

ShardFolders::Shard ShardFolders::readHeader(const std::string& folder)
{
    Shard shard;
    shard.folder = folder;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) fail("shard folder " + folder + " not found");
    const std::string name = shardFileName(folder);
    shard.stream = std::make_unique<std::ifstream>(name, std::ios::binary);
    if (!*shard.stream || !endsComplete(*shard.stream))
        fail("shard folder " + folder + " is incomplete: its shard did not finish");
    std::string line;
    std::getline(*shard.stream, line);
    if (line != kShardFormatLine) fail("shard folder " + folder + " does not hold a shard of this version of dtlrec");
    shard.line = 1;
    const std::vector<std::string> fingerprint = nextFields(shard), choice = nextFields(shard),
                                   trees = nextFields(shard), start = nextFields(shard);
    size_t first = 0, last = 0;
    if (fingerprint.size() != 2 || fingerprint[0] != "fingerprint" || choice.size() != 3 || choice[0] != "shard" ||
        !parseNumber(choice[1], shard.choice.index) || !parseNumber(choice[2], shard.choice.count) ||
        shard.choice.index < 1 || shard.choice.index > shard.choice.count || trees.size() != 3 ||
        trees[0] != "trees" || !parseNumber(trees[1], first) || !parseNumber(trees[2], last) || first < 1 ||
        start.size() != 2 || start[0] != "start" || !parseNumber(start[1], shard.firstDraw))
        unreadable(shard);
    shard.fingerprint = fingerprint[1];
    shard.trees = {first - 1, last};
    return shard;
}

void ShardFolders::unreadable(const Shard& shard)
{
    fail("shard folder " + shard.folder + ": line " + std::to_string(shard.line) + " of " +
         shardFileName(shard.folder) + " cannot be read");
}

bool ShardFolders::nextNumbers(Shard& shard, int (&values)[8])
{
    if (!std::getline(*shard.stream, shard.lineText)) return false;
    ++shard.line;
    const char* at = shard.lineText.data();
    const char* end = at + shard.lineText.size();
    for (int k = 0; k < 8; ++k) {
        if (k > 0 && (at == end || *at++ != '\t')) return false;
        const auto [stop, error] = std::from_chars(at, end, values[k]);
        if (error != std::errc() || stop == at) return false;
        at = stop;
    }
    return at == end;
}

std::vector<std::string> ShardFolders::nextFields(Shard& shard)
{
    std::string line;
    if (!std::getline(*shard.stream, line)) {
        ++shard.line;
        unreadable(shard);
    }
    ++shard.line;
    return splitAt(line, '\t');
}

void ShardFolders::check(const std::string& fingerprint, const std::vector<uint64_t>& work)
{
    for (const Shard& shard : shards) {
        const TreeRange expected = shardTrees(work, shard.choice);
        if (shard.fingerprint != fingerprint || shard.trees.first != expected.first ||
            shard.trees.last != expected.last)
            fail("shard folder " + shard.folder + " was made from another input or with other settings");
    }
}

std::optional<TreeOutcome> ShardFolders::take(size_t i, GeneTree& tree, uint64_t firstDraw)
{
    while (i >= shards[current].trees.last) {
        shards[current].stream.reset();
        ++current;
    }
    Shard& shard = shards[current];
    if (!shard.checkedStart) {
        shard.checkedStart = true;
        shard.usable = shard.firstDraw == firstDraw;
    }
    if (!shard.usable) return std::nullopt;
    const std::vector<std::string> fields = nextFields(shard);
    int number = 0;
    if (fields.size() < 2 || !parseNumber(fields[1], number) || number != static_cast<int>(i) + 1) unreadable(shard);
    if (fields[0] == "tree") return readTree(shard, fields, tree);
    std::string message;
    if (fields[0] != "failed" || fields.size() != 4 || (fields[2] != "error" && fields[2] != "output") ||
        !unescapeField(fields[3], message))
        unreadable(shard);
    TreeOutcome outcome;
    outcome.error = Failure(message, fields[2] == "error" ? Failure::Channel::ErrorStream
                                                          : Failure::Channel::StandardOutput);
    return outcome;
}

TreeOutcome ShardFolders::readTree(Shard& shard, const std::vector<std::string>& fields, GeneTree& tree) const
{
    TreeOutcome outcome;
    TreeReconciliation& result = outcome.result.reconciliation;
    const int geneNodes = static_cast<int>(tree.nodes.size());
    size_t nodeCount = 0;
    if (fields.size() != 10 || !parseNumber(fields[1], result.number) || !parseNumber(fields[2], result.cost) ||
        !parseNumber(fields[3], result.duplications) || !parseNumber(fields[4], result.transfers) ||
        !parseNumber(fields[5], result.losses) || !parseNumber(fields[6], result.reportedLosses) ||
        !parseNumber(fields[7], result.optimalRoots) || !parseNumber(fields[8], result.rootedAbove) ||
        !parseNumber(fields[9], nodeCount) || result.rootedAbove < -1 || result.rootedAbove >= geneNodes ||
        (result.rootedAbove >= 0) == tree.rooted || nodeCount != tree.nodes.size())
        unreadable(shard);
    // The tree as the shard reconciled it: in its rooting, numbered and mapped.
    result.tree = &tree;
    result.optimallyRooted = !tree.rooted;
    if (result.rootedAbove >= 0) tree.reroot(tree.nodes[static_cast<size_t>(result.rootedAbove)]);
    numberAndMapByLca(tree, *species);
    tree.markOuterLeaves();
    // The rows must be the tree's nodes in post-order, as the back-track records them.
    std::vector<GeneNode*> postOrder;
    postOrder.reserve(nodeCount);
    forEachPostOrder(tree.root, [&](GeneNode* node) { postOrder.push_back(node); });
    if (postOrder.size() != nodeCount) unreadable(shard);
    result.nodes = readNodeRows(shard, tree, postOrder);
    if (exploresSpace) result.space = readSpace(shard, tree, postOrder);
    return outcome;
}

std::vector<ReconciledNode> ShardFolders::readNodeRows(Shard& shard, const GeneTree& tree,
                                                       const std::vector<GeneNode*>& postOrder) const
{
    const int geneNodes = static_cast<int>(tree.nodes.size()), speciesNodes = static_cast<int>(species->nodes.size());
    auto speciesOrNone = [&](int s) { return s >= -1 && s < speciesNodes; };
    std::vector<ReconciledNode> nodes;
    nodes.reserve(postOrder.size());
    for (GeneNode* expected : postOrder) {
        // Read in place: a shard's file holds a row for every gene node.
        int row[8];
        if (!nextNumbers(shard, row)) unreadable(shard);
        const int gene = row[0], event = row[2];
        ReconciledNode node{};
        node.species = row[1];
        node.leftSpecies = row[3];
        node.rightSpecies = row[4];
        node.recipient = row[5];
        node.transferredChild = row[6];
        node.losses = row[7];
        if (gene < 0 || gene >= geneNodes || node.species < 0 || node.species >= speciesNodes || event < LeafEvent ||
            event > TransferEvent || !speciesOrNone(node.leftSpecies) || !speciesOrNone(node.rightSpecies) ||
            !speciesOrNone(node.recipient) || node.transferredChild < -1 || node.transferredChild > 1 ||
            tree.nodes[static_cast<size_t>(gene)] != expected)
            unreadable(shard);
        node.gene = expected;
        node.event = static_cast<EventKind>(event);
        const bool leaf = node.event == LeafEvent, transfer = node.event == TransferEvent;
        if (leaf != node.gene->isLeaf() || (!leaf && (node.leftSpecies < 0 || node.rightSpecies < 0)) ||
            transfer != (node.recipient >= 0) || transfer != (node.transferredChild >= 0))
            unreadable(shard);
        nodes.push_back(node);
    }
    return nodes;
}

ReconciliationSpace ShardFolders::readSpace(Shard& shard, const GeneTree& tree,
                                            const std::vector<GeneNode*>& postOrder) const
{
    const std::vector<std::string> head = nextFields(shard);
    ReconciliationSpace space;
    size_t supports = 0, samples = 0, median = 0;
    if (head.size() != 5 || head[0] != "space" || !parseNumber(head[2], supports) || !parseNumber(head[3], samples) ||
        !parseNumber(head[4], median) || (median != 0 && median != postOrder.size()))
        unreadable(shard);
    space.count = head[1];
    const int geneNodes = static_cast<int>(tree.nodes.size()), speciesNodes = static_cast<int>(species->nodes.size());
    for (size_t k = 0; k < supports; ++k) {
        const std::vector<std::string> row = nextFields(shard);
        EventSupport event{};
        int gene = 0, kind = 0;
        if (row.size() != 6 || !parseNumber(row[0], gene) || gene < 0 || gene >= geneNodes ||
            !parseNumber(row[1], kind) || kind < SpeciationEvent || kind > TransferEvent ||
            !parseNumber(row[2], event.species) || event.species < 0 || event.species >= speciesNodes ||
            !parseNumber(row[3], event.recipient) || event.recipient < -1 || event.recipient >= speciesNodes ||
            (kind == TransferEvent) != (event.recipient >= 0) || !parseNumber(row[5], event.support) ||
            tree.nodes[static_cast<size_t>(gene)]->isLeaf())
            unreadable(shard);
        event.gene = tree.nodes[static_cast<size_t>(gene)];
        event.kind = static_cast<EventKind>(kind);
        event.count = row[4];
        space.supports.push_back(std::move(event));
    }
    for (size_t k = 0; k < samples; ++k) space.samples.push_back(readNodeRows(shard, tree, postOrder));
    if (median) space.median = readNodeRows(shard, tree, postOrder);
    return space;
}
