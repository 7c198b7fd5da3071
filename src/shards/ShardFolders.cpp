/*
 * Reads the folders of finished shards back as the results of one run. The constructor checks each
 * file's ending, format and checksums, reads its header and puts the shards in order of their
 * index. check() then compares them with this run's input and settings, and take() hands out the
 * outcomes tree by tree, moving from shard to shard. A record is not taken at its word: its nodes,
 * costs and supports are compared with the tree and recomputed from its events. All reading goes
 * forward through one stream per shard, so the order of the reads has to match the order of the
 * records.
 */
#include "shards/ShardFolders.h"

#include <algorithm>
#include <filesystem>

#include <gmpxx.h>

#include "base/Failure.h"
#include "base/traversal.h"
#include "shards/checksum.h"
#include "shards/reconciliation_check.h"
#include "shards/shard_file.h"
#include "shards/shard_records.h"
#include "tree/GeneSample.h"
#include "tree/lca_mapping.h"
#include "tree/polytomies.h"

namespace {

// Whether the file's last line is the end line a finished shard writes.
bool endsComplete(std::ifstream& in)
{
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Reading at most the last 96 bytes spares a pass over the whole file; a shorter file is read
    // whole.
    const std::streamoff tail = size < 96 ? size : 96;
    std::string text(static_cast<size_t>(tail), '\0');
    in.seekg(size - tail);
    in.read(text.data(), tail);
    // The caller reads the same stream next, so its state and position are put back to the start.
    in.clear();
    in.seekg(0);
    if (text.empty() || text.back() != '\n') return false;
    // The search begins before the final newline and so finds the one that closes the line before.
    // If the tail holds none, the last line is taken to begin where the tail does.
    const size_t lineStart = text.rfind('\n', text.size() - 2);
    return text.compare(lineStart == std::string::npos ? 0 : lineStart + 1, 4, "end\t") == 0;
}

bool startsWith(const std::string& text, const char* tag)
{
    // The tab has to follow directly, so that the tag "tree" does not match a line that begins
    // with "trees".
    return text.rfind(tag, 0) == 0 && text.size() > std::char_traits<char>::length(tag) &&
           text[std::char_traits<char>::length(tag)] == '\t';
}

// A count as the exploration writes it: a decimal number without sign or
// leading zeros, at least 1.
bool readCount(const std::string& text, mpz_class& count)
{
    // Writing the number out again and comparing refuses other spellings that GMP would accept:
    // "007" comes back as "7". The length limit comes before the costly conversion.
    return !text.empty() && text.size() < 100000 && count.set_str(text, 10) == 0 && count > 0 &&
           count.get_str() == text;
}

}  // namespace

// Reads all headers first and then moves each shard to the place of its index, so the folders may
// be given in any order. A null stream marks a place not yet filled, which is how both a shard
// given twice and an absent one are found.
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
        // The index is within the vector: readHeader has held it between 1 and the shard's own
        // count, and that count was just found equal to the common one.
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

// Goes from the coarsest check to the finest: folder, end line, format line, checksums, then the
// header's records. The format comes before the checksums so that a file of another format gets
// its own message.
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
    if (line != kShardFormatLine) {
        if (line.rfind(kShardFormatPrefix, 0) == 0)
            fail("shard folder " + folder + " holds a shard of another format (" + line + "; this dtlrec reads " +
                 kShardFormatLine + "): run its shard again");
        fail("shard folder " + folder + " does not hold a shard of this version of dtlrec");
    }
    shard.stream->seekg(0);
    checkSums(shard);
    std::getline(*shard.stream, line);
    shard.line = 1;
    shard.fingerprint = nextRecord<FingerprintRecord>(shard).fingerprint;
    const ShardRecord choice = nextRecord<ShardRecord>(shard);
    shard.choice = {choice.index, choice.count};
    if (choice.index < 1 || choice.index > choice.count) unreadable(shard);
    const TreesRecord trees = nextRecord<TreesRecord>(shard);
    // A first tree one past the last is allowed and means an empty shard: 5 to 4 becomes the range
    // {4, 4}. Trees 5 to 8, numbered from 1, become {4, 8}, from 0 with the end excluded.
    if (trees.first < 1 || trees.first > trees.last + 1) unreadable(shard);
    shard.trees = {trees.first - 1, trees.last};
    shard.firstDraw = nextRecord<StartRecord>(shard).firstDraw;
    nextRecord<SumRecord>(shard);
    return shard;
}

// Keeps two checksums in one pass. One covers the lines of the current record and starts afresh
// after its sum line; the other covers all lines before the end line, sum lines included, and so
// notices whole records that were moved or removed.
void ShardFolders::checkSums(Shard& shard)
{
    std::istream& in = *shard.stream;
    Checksum file, record;
    size_t recordStart = 1, records = 0;
    bool ended = false;
    for (std::string text; std::getline(in, text);) {
        ++shard.line;
        if (ended) unreadable(shard, "a line follows the end line");
        if (startsWith(text, "end")) {
            EndRecord end;
            // After a sum line recordStart is the next line, so any other value here means that
            // lines were read since the last sum.
            if (recordStart != shard.line) unreadable(shard, "its record has no checksum", recordStart);
            // The header has a sum line of its own that the end line does not count: with 5
            // records after the header, 6 sums have been seen.
            if (!parseRecord(text, end) || end.checksum != file.hex() || end.records + 1 != records)
                unreadable(shard, "the file does not match its checksum: a record is missing, added or moved");
            ended = true;
            continue;
        }
        // getline strips the newline, but the checksums cover it; it is taken off again before a
        // sum line is parsed.
        text += '\n';
        file.add(text);
        if (!startsWith(text, "sum")) {
            record.add(text);
            continue;
        }
        SumRecord sum;
        text.pop_back();
        if (!parseRecord(text, sum) || sum.checksum != record.hex())
            unreadable(shard, "its record does not match its checksum", recordStart);
        record = Checksum();
        recordStart = shard.line + 1;
        ++records;
    }
    if (!ended) unreadable(shard, "the file has no end line");
    in.clear();
    in.seekg(0);
    shard.line = 0;
}

void ShardFolders::unreadable(const Shard& shard, const std::string& reason, size_t line)
{
    fail("shard folder " + shard.folder + ": line " + std::to_string(line ? line : shard.line) + " of " +
         shardFileName(shard.folder) + " cannot be read" + (reason.empty() ? "" : ": " + reason));
}

bool ShardFolders::nextLine(Shard& shard)
{
    // The count goes up even if nothing is read, so that an error names the line that was
    // expected.
    ++shard.line;
    return static_cast<bool>(std::getline(*shard.stream, shard.lineText));
}

template <class Record>
Record ShardFolders::nextRecord(Shard& shard)
{
    Record record;
    if (!nextLine(shard) || !parseRecord(shard.lineText, record)) unreadable(shard);
    return record;
}

// Cuts this run's work again with shardTrees and expects the range each shard recorded, besides an
// equal fingerprint.
void ShardFolders::check(const std::string& fingerprint, const std::vector<uint64_t>& work)
{
    for (const Shard& shard : shards) {
        const TreeRange expected = shardTrees(work, shard.choice);
        if (shard.fingerprint != fingerprint || shard.trees.first != expected.first ||
            shard.trees.last != expected.last)
            fail("shard folder " + shard.folder + " was made from another input or with other settings");
    }
}

// Returns the recorded outcome of tree i, or nothing when the caller has to reconcile the tree
// itself. The trees must be asked for in ascending order, since streams are read forward and
// closed once passed.
std::optional<TreeOutcome> ShardFolders::take(size_t i, GeneTree& tree, uint64_t firstDraw)
{
    // A loop, because shards can be empty: with ranges ending at 4, 4 and 9, tree 4 passes over
    // the first two.
    while (i >= shards[current].trees.last) {
        shards[current].stream.reset();
        ++current;
    }
    Shard& shard = shards[current];
    if (!shard.checkedStart) {
        shard.checkedStart = true;
        // Decided once, at the first tree taken from the shard: if its draws began elsewhere than
        // they do in this run, none of the shard's trees is used and its records stay unread.
        shard.usable = shard.firstDraw == firstDraw;
    }
    if (!shard.usable) return std::nullopt;
    if (!nextLine(shard)) unreadable(shard);
    shard.recordLine = shard.line;
    TreeOutcome outcome;
    FailedRecord failed;
    if (startsWith(shard.lineText, "tree") && settings->polytomies.optimal && needsResolving(tree)) {
        // The record does not hold the resolution the shard chose: the merge
        // resolves and reconciles the tree again, from where one run has it.
        while (nextLine(shard) && !startsWith(shard.lineText, "sum")) continue;
        return std::nullopt;
    }
    if (startsWith(shard.lineText, "tree")) {
        outcome = readTree(shard, tree);
        if (outcome.result.reconciliation.number != static_cast<int>(i) + 1) unreadable(shard, "", shard.recordLine);
    } else if (parseRecord(shard.lineText, failed) && failed.number == static_cast<long long>(i) + 1 &&
               (failed.channel == "error" || failed.channel == "output")) {
        outcome.error = Failure(failed.message.text, failed.channel == "error" ? Failure::Channel::ErrorStream
                                                                               : Failure::Channel::StandardOutput);
    } else {
        unreadable(shard);
    }
    // checkSums has already compared the sum; reading it here moves the stream to the next record.
    nextRecord<SumRecord>(shard);
    return outcome;
}

// Restores the tree's shape first, then reads its rows against that shape, and last compares the
// recorded totals with those recomputed from the rows.
TreeOutcome ShardFolders::readTree(Shard& shard, GeneTree& tree) const
{
    TreeRecord head;
    const long long geneNodes = static_cast<long long>(tree.nodes.size());
    // A rooted tree must have rootedAbove -1 and an unrooted one a node's index, which is used to
    // index the nodes below. For an unrooted tree of 5 nodes, 1 to 3 optimal roots are accepted.
    if (!parseRecord(shard.lineText, head) || head.number < 1 || head.rootedAbove < -1 ||
        head.rootedAbove >= geneNodes || (head.rootedAbove >= 0) == tree.rooted || head.nodes != geneNodes ||
        // An unrooted tree of n nodes, rooted, has n - 2 edges to root it on.
        (tree.rooted ? head.optimalRoots != 0
                     : head.optimalRoots < 1 || head.optimalRoots > std::max<long long>(1, geneNodes - 2)))
        unreadable(shard);
    TreeOutcome outcome;
    TreeReconciliation& result = outcome.result.reconciliation;
    result.number = static_cast<int>(head.number);
    result.cost = head.cost;
    result.optimalRoots = static_cast<int>(head.optimalRoots);
    result.rootedAbove = static_cast<int>(head.rootedAbove);
    // The tree as the shard reconciled it: in its rooting, numbered and mapped.
    result.tree = &tree;
    result.optimallyRooted = !tree.rooted;
    // A tree the shard linked anew takes the shape its rows give, rooting included.
    std::vector<NodeRow> rows;
    const size_t rowsLine = shard.line + 1;
    if (linkedAnew(tree)) {
        std::vector<int> order;
        // The rows are read ahead because their gene column is the order from which the tree is
        // linked. They are kept and given to readNodeRows, as the stream has moved past them.
        for (long long k = 0; k < geneNodes; ++k) order.push_back(rows.emplace_back(nextRecord<NodeRow>(shard)).gene);
        if (!tree.linkInPostOrder(order)) unreadable(shard, "", rowsLine);
    } else if (result.rootedAbove >= 0) {
        tree.reroot(tree.nodes[static_cast<size_t>(result.rootedAbove)]);
    }
    // Numbering and mapping wait until the links are final, and the post-order is taken from the
    // tree as it then stands.
    numberAndMapByLca(tree, species->tree());
    tree.markOuterLeaves();
    // The rows must be the tree's nodes in post-order, as the back-track records them.
    std::vector<GeneNode*> postOrder;
    postOrder.reserve(tree.nodes.size());
    forEachPostOrder(tree.root, [&](GeneNode* node) { postOrder.push_back(node); });
    if (postOrder.size() != tree.nodes.size()) unreadable(shard);
    EventTotals totals;
    result.nodes = readNodeRows(shard, tree, postOrder, totals, rows.empty() ? nullptr : &rows, rowsLine);
    if (totals.cost != head.cost || totals.duplications != head.duplications || totals.transfers != head.transfers ||
        totals.losses != head.losses ||
        head.reportedLosses != settings->costs.reportedLosses(head.cost, head.duplications, head.transfers, head.losses))
        unreadable(shard, "its cost and counts are not those of its events", shard.recordLine);
    result.duplications = static_cast<int>(totals.duplications);
    result.transfers = static_cast<int>(totals.transfers);
    result.losses = static_cast<int>(totals.losses);
    result.reportedLosses = head.reportedLosses;
    if (exploresSpace) result.space = readSpace(shard, tree, postOrder, result.nodes, head.cost);
    return outcome;
}

bool ShardFolders::linkedAnew(const GeneTree& tree) const
{
    return (tree.sample && !tree.sample->asFirstTree) || (settings->polytomies.optimal && needsResolving(tree));
}

// Turns rows into nodes, either from the stream or from the rows already read, and fills totals
// from their events. Each row must name the node that the post-order expects at its place.
std::vector<ReconciledNode> ShardFolders::readNodeRows(Shard& shard, const GeneTree& tree,
                                                       const std::vector<GeneNode*>& postOrder, EventTotals& totals,
                                                       const std::vector<NodeRow>* given, size_t givenLine) const
{
    const int geneNodes = static_cast<int>(tree.nodes.size()), speciesNodes = species->index().size();
    auto speciesOrNone = [&](int s) { return s >= -1 && s < speciesNodes; };
    const size_t firstLine = given ? givenLine : shard.line + 1;
    std::vector<ReconciledNode> nodes;
    nodes.reserve(postOrder.size());
    for (GeneNode* expected : postOrder) {
        const NodeRow row = given ? (*given)[nodes.size()] : nextRecord<NodeRow>(shard);
        // The range of row.gene is tested first, as the last term uses it as an index.
        if (row.gene < 0 || row.gene >= geneNodes || row.species < 0 || row.species >= speciesNodes ||
            row.event < LeafEvent || row.event > TransferEvent || !speciesOrNone(row.left) ||
            !speciesOrNone(row.right) || !speciesOrNone(row.recipient) || row.transferred < -1 ||
            row.transferred > 1 || tree.nodes[static_cast<size_t>(row.gene)] != expected)
            unreadable(shard);
        const ReconciledNode node{expected, row.species, static_cast<EventKind>(row.event), row.left, row.right,
                                  row.recipient, row.transferred, row.losses};
        const bool leaf = node.event == LeafEvent, transfer = node.event == TransferEvent;
        // Leaf events belong to leaves alone, other events need a species for both children, and a
        // recipient and a transferred child are present exactly when the event is a transfer.
        if (leaf != node.gene->isLeaf() || (!leaf && (node.leftSpecies < 0 || node.rightSpecies < 0)) ||
            transfer != (node.recipient >= 0) || transfer != (node.transferredChild >= 0))
            unreadable(shard);
        nodes.push_back(node);
    }
    const std::string wrong = checkReconciliation(nodes, species->index(), *settings, totals);
    if (!wrong.empty()) unreadable(shard, wrong, firstLine);
    return nodes;
}

ReconciliationSpace ShardFolders::readSpace(Shard& shard, const GeneTree& tree,
                                            const std::vector<GeneNode*>& postOrder,
                                            const std::vector<ReconciledNode>& reported, long long cost) const
{
    const SpaceRecord head = nextRecord<SpaceRecord>(shard);
    mpz_class total;
    // The sizes are bounded before the loops below rely on them: 5 gene nodes and 7 species nodes
    // allow at most 70 supports. A median is either absent, 0, or has one row per node.
    if (!readCount(head.count, total) || (head.median != 0 && head.median != postOrder.size()) ||
        head.supports > 2 * postOrder.size() * static_cast<size_t>(species->index().size()) ||
        head.samples > (uint64_t(1) << 31))
        unreadable(shard);
    ReconciliationSpace space;
    space.count = head.count;
    std::vector<std::string> counts;
    const size_t supportsLine = shard.line + 1;
    const int geneNodes = static_cast<int>(tree.nodes.size()), speciesNodes = species->index().size();
    for (size_t k = 0; k < head.supports; ++k) {
        SupportRow row = nextRecord<SupportRow>(shard);
        mpz_class count;
        if (row.gene < 0 || row.gene >= geneNodes || row.kind < SpeciationEvent || row.kind > TransferEvent ||
            row.species < 0 || row.species >= speciesNodes || row.recipient < -1 || row.recipient >= speciesNodes ||
            (row.kind == TransferEvent) != (row.recipient >= 0) || tree.nodes[static_cast<size_t>(row.gene)]->isLeaf() ||
            !readCount(row.count, count) || count > total)
            unreadable(shard);
        // The fraction is reduced before its conversion and must give exactly the recorded double:
        // 2 of 8 becomes 1/4, or 0.25.
        mpq_class share(count, total);
        share.canonicalize();
        if (share.get_d() != row.support) unreadable(shard, "a support is not its count over the total");
        // The text is copied here because the next statement moves it out of the row.
        counts.push_back(row.count);
        space.supports.push_back({tree.nodes[static_cast<size_t>(row.gene)], static_cast<EventKind>(row.kind),
                                  row.species, row.recipient, std::move(row.count), row.support});
    }
    // Every sample and the median are optimal reconciliations: of the tree's cost.
    auto optimal = [&] {
        const size_t firstLine = shard.line + 1;
        EventTotals totals;
        std::vector<ReconciledNode> rows = readNodeRows(shard, tree, postOrder, totals);
        if (totals.cost != cost) unreadable(shard, "an optimal reconciliation does not have the tree's cost", firstLine);
        return rows;
    };
    // The samples come before the median in the record, so they are read in this order.
    for (size_t k = 0; k < head.samples; ++k) space.samples.push_back(optimal());
    if (head.median) space.median = optimal();
    if (head.supports) {
        // Pointers into samples are taken after the last one was added, since a growing vector
        // could move its elements and leave them dangling.
        std::vector<const std::vector<ReconciledNode>*> optimalOnes{&reported};
        for (const std::vector<ReconciledNode>& sample : space.samples) optimalOnes.push_back(&sample);
        if (head.median) optimalOnes.push_back(&space.median);
        const std::string wrong = checkSupports(space.supports, counts, space.count, postOrder, species->index(),
                                                settings->recipients, optimalOnes);
        if (!wrong.empty()) unreadable(shard, wrong, supportsLine);
    }
    return space;
}
