#include "output/family_table.h"
#include "output/output_writers.h"

namespace {

class FamilyTableOutput : public OutputWriter {
public:
    explicit FamilyTableOutput(const OutputContext& context) : countColumn(context.exploresSpace) {}

    void start(TextOutput& out) override
    {
        out.text += countColumn ? familyTableHeaderWithCount() : kFamilyTableHeader;
    }
    void add(const TreeReconciliation& tree, const PostOrderLayout&, TextOutput& out) override
    {
        appendFamilyRow(out, tree, countColumn);
    }
    void addSkipped(const GeneTree& tree, int number, const std::string& reason, TextOutput& out) override
    {
        appendSkippedFamilyRow(out, tree, number, reason, countColumn);
    }

private:
    bool countColumn;  // the count of optimal reconciliations
};

}  // namespace

OutputWriterPtr makeFamilyTableOutput(const OutputContext& context, OutputTallies&)
{
    return std::make_unique<FamilyTableOutput>(context);
}
