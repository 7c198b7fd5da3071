/*
 * Three writers for runs that look at the whole space of optimal reconciliations: event supports,
 * drawn samples and the median. Each puts its header out in start and then turns each added tree
 * into rows at once through the shared table functions. All of them read tree.space, which must be
 * set for every tree they are given.
 */
#include "output/event_tables.h"
#include "output/output_writers.h"
#include "output/space_tables.h"

namespace {

// Rows get the same familiesRun flag as this header, so the two agree on whether there is a family
// column.
std::string eventsHeader(const OutputContext& context)
{
    return context.familiesRun ? withFamilyColumn(kEventsHeader) : kEventsHeader;
}

class SupportOutput : public OutputWriter {
public:
    explicit SupportOutput(const OutputContext& context) : context(context) {}

    void start(TextOutput& out) override { out.text += kSupportHeader; }
    void add(const TreeReconciliation& tree, const PostOrderLayout&, TextOutput& out) override
    {
        appendSupportRows(out, tree, context.species);
    }

private:
    // Held by reference: the context has to live as long as the writer.
    const OutputContext& context;
};

class SamplesOutput : public OutputWriter {
public:
    explicit SamplesOutput(const OutputContext& context) : context(context) {}

    void start(TextOutput& out) override { out.text += withSampleColumn(eventsHeader(context)); }
    void add(const TreeReconciliation& tree, const PostOrderLayout&, TextOutput& out) override
    {
        appendSampleRows(out, tree, context.species, context.familiesRun);
    }

private:
    const OutputContext& context;
};

// The median as the events table has it.
class MedianOutput : public OutputWriter {
public:
    explicit MedianOutput(const OutputContext& context) : context(context) {}

    void start(TextOutput& out) override { out.text += eventsHeader(context); }
    void add(const TreeReconciliation& tree, const PostOrderLayout&, TextOutput& out) override
    {
        // Samples are numbered from 1, so the 0 marks rows that belong to no sample, in line with
        // a header that has no sample column.
        appendEventRows(out, tree, tree.space->median, context.species, context.familiesRun, 0);
    }

private:
    const OutputContext& context;
};

}  // namespace

OutputWriterPtr makeSupportOutput(const OutputContext& context, OutputTallies&)
{
    return std::make_unique<SupportOutput>(context);
}

OutputWriterPtr makeSamplesOutput(const OutputContext& context, OutputTallies&)
{
    return std::make_unique<SamplesOutput>(context);
}

OutputWriterPtr makeMedianOutput(const OutputContext& context, OutputTallies&)
{
    return std::make_unique<MedianOutput>(context);
}
