#include "output/family_table.h"
#include "output/output_writers.h"

namespace {

class FamilyTableOutput : public OutputWriter {
public:
    explicit FamilyTableOutput(const OutputContext& context)
        : countColumn(context.exploresSpace), sampleColumns(context.settings.amalgamate)
    {
    }

    void start(TextOutput& out) override
    {
        const std::string header = countColumn ? familyTableHeaderWithCount() : kFamilyTableHeader;
        out.text += sampleColumns ? withSampleColumns(header) : header;
    }
    void add(const TreeReconciliation& tree, const PostOrderLayout&, TextOutput& out) override
    {
        appendFamilyRow(out, tree, countColumn, sampleColumns);
    }
    void addSkipped(const GeneTree& tree, int number, const std::string& reason, TextOutput& out) override
    {
        appendSkippedFamilyRow(out, tree, number, reason, countColumn, sampleColumns);
    }

private:
    bool countColumn;    // the count of optimal reconciliations
    bool sampleColumns;  // the sizes of the samples of gene trees
};

}  // namespace

OutputWriterPtr makeFamilyTableOutput(const OutputContext& context, OutputTallies&)
{
    return std::make_unique<FamilyTableOutput>(context);
}
