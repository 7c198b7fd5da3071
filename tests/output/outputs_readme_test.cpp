// The README shows each machine-readable output of one real run; these tests
// keep the examples true.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_case.h"
#include "output/outputs_files.h"

namespace {

// The body of the first fenced block (of any language) after the anchor; "" when there is none.
std::string blockAfter(const std::string& document, const std::string& anchor)
{
    const size_t at = document.find(anchor);
    if (at == std::string::npos) return "";
    const size_t fence = document.find("```", at);
    if (fence == std::string::npos) return "";
    // Starting after the line break skips a language tag behind the opening fence. The line break
    // before the closing fence stays in the block, as the outputs end with one.
    const size_t start = document.find('\n', fence) + 1;
    const size_t end = document.find("```", start);
    return end == std::string::npos ? "" : document.substr(start, end - start);
}

// Takes command, input and expected outputs from the README itself, runs the binary on that input
// and compares each file byte for byte.
TEST(ReadmeOutputs, ExamplesAreWhatTheRunWrites)
{
    const std::string readme = readFile(sourceDir() + "/README.md");
    // Cutting off what comes before keeps the anchors from matching earlier text. Without the
    // heading substr throws and the test fails.
    const std::string section = readme.substr(readme.find("## Machine-readable outputs"));
    ASSERT_EQ(blockAfter(section, "and the command"),
              "./build/dtlrec -q --seed 1 -i trees.txt --recphyloxml trees.xml --events events.tsv "
              "--transfers transfers.tsv --species-counts counts.tsv\n");
    const std::string input = blockAfter(section, "come from the input `trees.txt`");
    ASSERT_FALSE(input.empty());
    // OutputRun adds the four output options, so only the remaining arguments of the shown command
    // are given here.
    const OutputRun run({"-q", "--seed", "1"}, input);
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    const std::pair<const char*, const std::string*> shown[] = {
        {"### recPhyloXML", &run.files.xml}, {"### Events", &run.files.events},
        {"### Transfers", &run.files.transfers}, {"### Counts per species", &run.files.speciesCounts}};
    for (const auto& [heading, written] : shown) {
        SCOPED_TRACE(heading);
        const std::string block = blockAfter(section, heading);
        // ADD_FAILURE does not end the test, so one outdated example does not hide the others.
        if (block != *written) ADD_FAILURE() << describeDifference(block, *written);
    }
}

}  // namespace
