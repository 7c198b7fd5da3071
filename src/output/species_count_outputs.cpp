#include "output/output_writers.h"
#include "output/svg/SvgPicture.h"

namespace {

// Written at the end, also after an early one: the counts of the trees so far.
class SpeciesCountsOutput : public OutputWriter {
public:
    explicit SpeciesCountsOutput(const SpeciesCounts& counts) : counts(counts) {}

    void add(const TreeReconciliation&, const PostOrderLayout&, TextOutput&) override {}
    void finish(TextOutput& out) override { counts.append(out.text); }
    void finishEarly(TextOutput& out) override { counts.append(out.text); }

private:
    const SpeciesCounts& counts;
};

// Drawn after the last tree, or after an early end with the trees so far
// and a line at the bottom saying so.
class PictureOutput : public OutputWriter {
public:
    PictureOutput(const OutputContext& context, const SpeciesCounts& counts)
        : picture(context.species, context.settings), counts(counts)
    {
    }

    void add(const TreeReconciliation& tree, const PostOrderLayout&, TextOutput&) override { picture.add(tree); }
    void finish(TextOutput& out) override { picture.append(out.text, counts); }
    void finishEarly(TextOutput& out) override
    {
        picture.append(out.text, counts);
        static const std::string end = "</svg>\n";
        out.text.insert(out.text.size() - end.size(),
                        "<text x=\"8\" y=\"100%\" dy=\"-8\" font-size=\"14\" fill=\"#b00000\">The run ended early: "
                        "the gene trees after these were not reconciled.</text>\n");
    }

private:
    SvgPicture picture;
    const SpeciesCounts& counts;
};

}  // namespace

OutputWriterPtr makeSpeciesCountsOutput(const OutputContext&, OutputTallies& tallies)
{
    return std::make_unique<SpeciesCountsOutput>(tallies.speciesCounts());
}

OutputWriterPtr makePictureOutput(const OutputContext& context, OutputTallies& tallies)
{
    return std::make_unique<PictureOutput>(context, tallies.speciesCounts());
}
