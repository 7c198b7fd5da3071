#include "shards/ShardWriter.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/Failure.h"
#include "output/output_text.h"
#include "shards/shard_file.h"

ShardWriter::ShardWriter(const std::string& folder) : folder(folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) fail("shard folder " + folder + " cannot be created: " + error.message());
    std::filesystem::remove(shardFileName(folder), error);
    const std::string name = partialShardFileName(folder);
    stream.open(name, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!stream) fail("Output file " + name + " not created");
}

void ShardWriter::describe(const std::string& fingerprint, ShardChoice shard, TreeRange trees, uint64_t firstDraw)
{
    out.text += kShardFormatLine + "\nfingerprint\t" + fingerprint + "\nshard\t" + std::to_string(shard.index) + '\t' +
                std::to_string(shard.count) + "\ntrees\t" + std::to_string(trees.first + 1) + '\t' +
                std::to_string(trees.last) + "\nstart\t" + std::to_string(firstDraw) + '\n';
}

void ShardWriter::start(const TreeSet& trees, size_t)
{
    started = true;
    skippedWhenRead.resize(trees.geneTrees.size());
    for (size_t i = 0; i < trees.geneTrees.size(); ++i) skippedWhenRead[i] = trees.geneTrees[i]->skipped();
}

namespace {

void appendField(std::string& text, long long value)
{
    text += '\t';
    appendNumber(text, value);
}

// One row per gene node, in the order given (post-order).
void appendNodeRows(std::string& text, const std::vector<ReconciledNode>& nodes)
{
    for (const ReconciledNode& node : nodes) {
        appendNumber(text, node.gene->idx);
        for (int field : {node.species, static_cast<int>(node.event), node.leftSpecies, node.rightSpecies,
                          node.recipient, node.transferredChild, node.losses})
            appendField(text, field);
        text += '\n';
    }
}

// The optimal reconciliations' record: the count, the events' supports, the
// samples and the median.
void appendSpace(std::string& text, const ReconciliationSpace& space)
{
    text += "space\t" + space.count;
    for (size_t size : {space.supports.size(), space.samples.size(), space.median.size()})
        appendField(text, static_cast<long long>(size));
    text += '\n';
    for (const EventSupport& event : space.supports) {
        appendNumber(text, event.gene->idx);
        for (int field : {static_cast<int>(event.kind), event.species, event.recipient}) appendField(text, field);
        text += '\t' + event.count + '\t';
        char support[32];
        text.append(support, std::to_chars(support, support + sizeof support, event.support).ptr);
        text += '\n';
    }
    for (const std::vector<ReconciledNode>& sample : space.samples) appendNodeRows(text, sample);
    appendNodeRows(text, space.median);
}

}  // namespace

void ShardWriter::consume(TreeResult& result)
{
    const TreeReconciliation& tree = result.reconciliation;
    std::string& text = out.text;
    text += "tree";
    for (long long field : {static_cast<long long>(tree.number), tree.cost, static_cast<long long>(tree.duplications),
                            static_cast<long long>(tree.transfers), static_cast<long long>(tree.losses),
                            tree.reportedLosses, static_cast<long long>(tree.optimalRoots),
                            static_cast<long long>(tree.rootedAbove), static_cast<long long>(tree.nodes.size())})
        appendField(text, field);
    text += '\n';
    appendNodeRows(text, tree.nodes);
    if (tree.space) appendSpace(text, *tree.space);
    ++records;
    out.endOfRow();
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
    out.text += "failed\t" + std::to_string(number) + '\t' + channel + '\t';
    appendTableText(out.text, failure.message);
    out.text += '\n';
    ++records;
    out.endOfRow();
}

void ShardWriter::finish() { complete(); }

void ShardWriter::finishAfterFailure()
{
    if (endedByFailure) complete();
}

void ShardWriter::complete()
{
    out.text += "end\t" + std::to_string(records) + '\n';
    out.flush();
    stream.close();
    const std::string partial = partialShardFileName(folder), name = shardFileName(folder);
    if (stream.fail()) fail("cannot write the shard's results to " + partial);
    std::error_code error;
    std::filesystem::rename(partial, name, error);
    if (error) fail("cannot name the shard's results " + name + ": " + error.message());
}
