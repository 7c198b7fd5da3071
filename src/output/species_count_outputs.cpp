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

// Drawn only after the last tree: after an early end the file stays empty.
class PictureOutput : public OutputWriter {
public:
    PictureOutput(const OutputContext& context, const SpeciesCounts& counts)
        : picture(context.species, context.settings), counts(counts)
    {
    }

    void add(const TreeReconciliation& tree, const PostOrderLayout&, TextOutput&) override { picture.add(tree); }
    void finish(TextOutput& out) override { picture.append(out.text, counts); }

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
