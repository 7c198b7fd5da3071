/*
 * Adapts RecPhyloXmlWriter to the OutputWriter interface: a start text, then a piece for each
 * reconciled tree as it is added, then an end text that both ways of finishing append. The class
 * itself keeps no trees, so they appear in the order they arrive.
 */
#include "output/RecPhyloXmlWriter.h"
#include "output/output_writers.h"

namespace {

class RecPhyloXmlOutput : public OutputWriter {
public:
    explicit RecPhyloXmlOutput(const OutputContext& context) : writer(context.species, context.familiesRun) {}

    void start(TextOutput& out) override { writer.appendStart(out.text); }
    void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) override
    {
        writer.appendTree(out, tree, layout);
    }
    void finish(TextOutput& out) override { RecPhyloXmlWriter::appendEnd(out.text); }
    // A closed document still, with a comment saying what is missing.
    void finishEarly(TextOutput& out) override
    {
        // Appended before the end text, so that it directly follows the last tree written.
        out.text += "  <!-- The run ended early: the gene trees after these were not reconciled. -->\n";
        RecPhyloXmlWriter::appendEnd(out.text);
    }

private:
    RecPhyloXmlWriter writer;
};

}  // namespace

OutputWriterPtr makeRecPhyloXmlOutput(const OutputContext& context, OutputTallies&)
{
    return std::make_unique<RecPhyloXmlOutput>(context);
}
