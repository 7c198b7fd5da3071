/*
 * Turns one shard's trees and failures into text records and seals them with checksums. The
 * header, each tree and each failure go through addRecord, which also feeds the running sum of the
 * file; complete then writes the end line and renames the partial file. describe has to run before
 * the first tree so that the header leads the file, and start before a skipped tree is reported,
 * since skipped looks up what start noted.
 */
#include "shards/ShardWriter.h"

#include <filesystem>
#include <system_error>

#include "base/Failure.h"
#include "shards/shard_file.h"
#include "shards/shard_records.h"

ShardWriter::ShardWriter(const std::string& folder) : folder(folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) fail("shard folder " + folder + " cannot be created: " + error.message());
    // The lock comes before the removal, so that nothing in the folder is deleted until this
    // writer holds it.
    lock.emplace(folder);
    std::filesystem::remove(shardFileName(folder), error);
    const std::string name = partialShardFileName(folder);
    // Binary mode keeps the bytes on disk the same as those summed, even where text mode would
    // translate line ends.
    stream.open(name, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!stream) fail("Output file " + name + " not created");
}

// The record's sum covers its lines without the sum line, which is appended to record itself. The
// file's sum is taken afterwards and so covers the sum line too; swapping the two steps would
// change the checksum of the file.
void ShardWriter::addRecord(std::string& record)
{
    Checksum sum;
    sum.add(record);
    appendRecord(record, SumRecord{sum.hex()});
    fileSum.add(record);
    out.text += record;
    out.endOfRow();
}

void ShardWriter::describe(const std::string& fingerprint, ShardChoice shard, TreeRange trees, uint64_t firstDraw)
{
    std::string header = kShardFormatLine + '\n';
    appendRecord(header, FingerprintRecord{fingerprint});
    appendRecord(header, ShardRecord{shard.index, shard.count});
    // Trees are written by number, counted from 1: a range with first 4 and last 8 becomes 5 and
    // 8.
    appendRecord(header, TreesRecord{trees.first + 1, trees.last});
    appendRecord(header, StartRecord{firstDraw});
    addRecord(header);
}

void ShardWriter::start(const TreeSet& trees, size_t)
{
    started = true;
    skippedWhenRead.resize(trees.geneTrees.size());
    for (size_t i = 0; i < trees.geneTrees.size(); ++i) skippedWhenRead[i] = trees.geneTrees[i]->skipped();
}

namespace {

// One row per gene node, in the order given (post-order).
void appendNodeRows(std::string& text, const std::vector<ReconciledNode>& nodes)
{
    for (const ReconciledNode& node : nodes)
        appendRecord(text, NodeRow{node.gene->idx, node.species, static_cast<int>(node.event), node.leftSpecies,
                                   node.rightSpecies, node.recipient, node.transferredChild, node.losses});
}

// The optimal reconciliations' record: the count, the events' supports, the
// samples and the median.
void appendSpace(std::string& text, const ReconciliationSpace& space)
{
    appendRecord(text, SpaceRecord{space.count, space.supports.size(), space.samples.size(), space.median.size()});
    for (const EventSupport& event : space.supports)
        appendRecord(text, SupportRow{event.gene->idx, static_cast<int>(event.kind), event.species, event.recipient,
                                      event.count, event.support});
    for (const std::vector<ReconciledNode>& sample : space.samples) appendNodeRows(text, sample);
    appendNodeRows(text, space.median);
}

}  // namespace

// The tree's line gives the number of node rows before the rows follow, and the space's line does
// the same for its lists. All of it is one record under one checksum.
void ShardWriter::consume(TreeResult& result)
{
    const TreeReconciliation& tree = result.reconciliation;
    std::string record;
    appendRecord(record, TreeRecord{tree.number, tree.cost, tree.duplications, tree.transfers, tree.losses,
                                    tree.reportedLosses, tree.optimalRoots, tree.rootedAbove,
                                    static_cast<long long>(tree.nodes.size())});
    appendNodeRows(record, tree.nodes);
    if (tree.space) appendSpace(record, *tree.space);
    ++records;
    addRecord(record);
}

void ShardWriter::skipped(const GeneTree&, int number, const std::string& reason)
{
    // Trees skipped as they were read are skipped by the merge's reading too.
    if (skippedWhenRead[static_cast<size_t>(number - 1)]) return;
    addFailure(number, Failure(reason));
}

void ShardWriter::failed(int number, const Failure& failure)
{
    // Failures found while the trees are read end every shard and the merge alike.
    if (!started) return;
    addFailure(number, failure);
    endedByFailure = true;
}

void ShardWriter::addFailure(int number, const Failure& failure)
{
    const char* channel = failure.channel == Failure::Channel::ErrorStream ? "error" : "output";
    std::string record;
    appendRecord(record, FailedRecord{number, channel, EscapedText{failure.message}});
    ++records;
    addRecord(record);
}

void ShardWriter::finish() { complete(); }

void ShardWriter::finishAfterFailure()
{
    if (endedByFailure) complete();
}

void ShardWriter::complete()
{
    // Appended directly, not by addRecord, because the end line holds the sum of all lines before
    // it and cannot be part of that sum. The header is not counted in records.
    appendRecord(out.text, EndRecord{records, fileSum.hex()});
    out.flush();
    stream.close();
    const std::string partial = partialShardFileName(folder), name = shardFileName(folder);
    // Tested after close, which writes out what is still buffered and can itself fail; the rename
    // comes last, so the final name is given only after the writes succeeded.
    if (stream.fail()) fail("cannot write the shard's results to " + partial);
    std::error_code error;
    std::filesystem::rename(partial, name, error);
    if (error) fail("cannot name the shard's results " + name + ": " + error.message());
}
