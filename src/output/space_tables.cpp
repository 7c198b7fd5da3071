/*
 * Formats the support and sample tables from the results kept in tree.space. Support rows are
 * built field by field here, while sample rows go through appendEventRows, so they keep the layout
 * of the events table.
 */
#include "output/space_tables.h"

#include <cstdio>

#include "output/event_tables.h"
#include "output/family_table.h"
#include "output/output_text.h"

const char kSupportHeader[] = "tree\tfamily\tnode\tkind\tspecies\trecipient\tcount\tsupport\n";

void appendSupportRows(TextOutput& sink, const TreeReconciliation& tree, const OutputSpecies& species)
{
    std::string& out = sink.text;
    const std::string family = familyLabel(*tree.tree, tree.number);
    for (const EventSupport& event : tree.space->supports) {
        appendNumber(out, tree.number);
        out += '\t';
        appendTableText(out, family);
        out += '\t';
        appendGeneLabel(out, event.gene, appendTableText);
        out += '\t';
        out += kEventKinds[event.kind];
        out += '\t';
        out += species.tableNames[event.species];
        out += '\t';
        // Only a transfer has a recipient; other events leave the field empty but keep its tabs,
        // so every row has eight fields.
        if (event.kind == TransferEvent) out += species.tableNames[event.recipient];
        out += '\t';
        out += event.count;
        char support[32];
        // Six significant digits at most: a support of 1/3 is written as 0.333333 and a full one
        // as 1.
        std::snprintf(support, sizeof support, "\t%.6g\n", event.support);
        out += support;
        sink.endOfRow();
    }
}

void appendSampleRows(TextOutput& sink, const TreeReconciliation& tree, const OutputSpecies& species,
                      bool familyColumn)
{
    const std::vector<std::vector<ReconciledNode>>& samples = tree.space->samples;
    for (size_t k = 0; k < samples.size(); ++k)
        appendEventRows(sink, tree, samples[k], species, familyColumn, static_cast<int>(k) + 1);
}
