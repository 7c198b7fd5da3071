/*
 * Connects the family table to the run's writers. The constructor works out the optional columns
 * once from the context, and the header, the rows of reconciled trees and those of skipped trees
 * all use that one choice. Only these flags are kept, not the context itself.
 */
#include "output/family_table.h"
#include "output/output_writers.h"

namespace {

class FamilyTableOutput : public OutputWriter {
public:
    explicit FamilyTableOutput(const OutputContext& context)
        : columns{.count = context.exploresSpace,
                  .collapsed = context.settings.polytomies.collapseBelow.has_value(),
                  .samples = context.settings.amalgamate}
    {
    }

    void start(TextOutput& out) override { out.text += familyTableHeader(columns); }
    void add(const TreeReconciliation& tree, const PostOrderLayout&, TextOutput& out) override
    {
        appendFamilyRow(out, tree, columns);
    }
    // Gives a skipped tree its own row, in its place among the others.
    void addSkipped(const GeneTree& tree, int number, const std::string& reason, TextOutput& out) override
    {
        appendSkippedFamilyRow(out, tree, number, reason, columns);
    }

private:
    FamilyTableColumns columns;
};

}  // namespace

OutputWriterPtr makeFamilyTableOutput(const OutputContext& context, OutputTallies&)
{
    return std::make_unique<FamilyTableOutput>(context);
}
