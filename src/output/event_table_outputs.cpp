/*
 * Two thin writers that pass each tree to the row functions of event_tables, one for all gene
 * nodes and one for transfers. Header and rows both take the family column from
 * context.familiesRun, which keeps the columns aligned. Each writer holds the context by
 * reference, so the context must outlive it.
 */
#include "output/event_tables.h"
#include "output/output_writers.h"

namespace {

class EventsOutput : public OutputWriter {
public:
    explicit EventsOutput(const OutputContext& context) : context(context) {}

    void start(TextOutput& out) override
    {
        out.text += context.familiesRun ? withFamilyColumn(kEventsHeader) : kEventsHeader;
    }
    void add(const TreeReconciliation& tree, const PostOrderLayout&, TextOutput& out) override
    {
        appendEventRows(out, tree, context.species, context.familiesRun);
    }

private:
    const OutputContext& context;
};

class TransfersOutput : public OutputWriter {
public:
    explicit TransfersOutput(const OutputContext& context) : context(context) {}

    void start(TextOutput& out) override
    {
        out.text += context.familiesRun ? withFamilyColumn(kTransfersHeader) : kTransfersHeader;
    }
    // Unlike the events table, this one needs the layout: the number of carried leaves is worked
    // out from positions in it.
    void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) override
    {
        appendTransferRows(out, tree, layout, context.species, context.familiesRun);
    }

private:
    const OutputContext& context;
};

}  // namespace

OutputWriterPtr makeEventsOutput(const OutputContext& context, OutputTallies&)
{
    return std::make_unique<EventsOutput>(context);
}

OutputWriterPtr makeTransfersOutput(const OutputContext& context, OutputTallies&)
{
    return std::make_unique<TransfersOutput>(context);
}
