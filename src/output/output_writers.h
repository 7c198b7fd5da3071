// The makers of the writers of the list of outputs (output_kinds.cpp), one
// per output; each is defined in the file of its writer.
#pragma once

#include <memory>
#include <string>

#include "output/OutputTallies.h"
#include "output/OutputWriter.h"

using OutputWriterPtr = std::unique_ptr<OutputWriter>;

// The makers share one parameter list, and a maker whose writer needs no tallies leaves that
// parameter unnamed. Several writers keep a reference to the context, and those of the species
// counts and the picture keep one to the counts taken from the tallies, so both objects must
// outlive the writers made from them.
OutputWriterPtr makeRecPhyloXmlOutput(const OutputContext& context, OutputTallies& tallies);
OutputWriterPtr makeEventsOutput(const OutputContext& context, OutputTallies& tallies);
OutputWriterPtr makeTransfersOutput(const OutputContext& context, OutputTallies& tallies);
OutputWriterPtr makeSpeciesCountsOutput(const OutputContext& context, OutputTallies& tallies);
OutputWriterPtr makePictureOutput(const OutputContext& context, OutputTallies& tallies);
OutputWriterPtr makeFamilyTableOutput(const OutputContext& context, OutputTallies& tallies);
OutputWriterPtr makeSupportOutput(const OutputContext& context, OutputTallies& tallies);
OutputWriterPtr makeSamplesOutput(const OutputContext& context, OutputTallies& tallies);
OutputWriterPtr makeMedianOutput(const OutputContext& context, OutputTallies& tallies);
OutputWriterPtr makeOrthologyOutput(const OutputContext& context, OutputTallies& tallies);
OutputWriterPtr makeOrthogroupsOutput(const OutputContext& context, OutputTallies& tallies);
OutputWriterPtr makeFamilySpeciesOutput(const OutputContext& context, OutputTallies& tallies);
OutputWriterPtr makeCopiesOutput(const OutputContext& context, OutputTallies& tallies);
OutputWriterPtr makeNhxOutput(const OutputContext& context, OutputTallies& tallies);
// The extra argument is the folder that receives one SVG file per chosen family: this writer opens
// files of its own and puts nothing into the TextOutput it is handed.
OutputWriterPtr makeSvgFolderOutput(const OutputContext& context, OutputTallies& tallies, const std::string& folder);
OutputWriterPtr makeHtmlOutput(const OutputContext& context, OutputTallies& tallies);
