// The README shows a real input and the real output of a run on it; these
// tests keep the two true as the program changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_case.h"
#include "e2e/run_binary.h"

namespace {

// The text of the first ```text block after the anchor; "" when there is none.
std::string textBlockAfter(const std::string& document, const std::string& anchor)
{
    const std::string open = "```text\n", close = "```";
    const size_t at = document.find(anchor);
    if (at == std::string::npos) return "";
    const size_t start = document.find(open, at);
    if (start == std::string::npos) return "";
    const size_t end = document.find(close, start + open.size());
    if (end == std::string::npos) return "";
    return document.substr(start + open.size(), end - start - open.size());
}

class Readme : public testing::Test {
protected:
    const std::string readme = readFile(sourceDir() + "/README.md");
    const std::string example = readFile(sourceDir() + "/examples/basic.txt");
};

TEST_F(Readme, InputIsTheBundledExample)
{
    ASSERT_FALSE(example.empty());
    EXPECT_EQ(textBlockAfter(readme, "## Input"), example);
}

TEST_F(Readme, ExampleOutputIsWhatTheRunPrints)
{
    const RunResult result = runDtlrec({"--seed", "1"}, example);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string shown = textBlockAfter(readme, "./build/dtlrec --seed 1 < examples/basic.txt` prints:");
    ASSERT_FALSE(shown.empty());
    // A second boundary may fall inside even a short run.
    const std::string printed = withElapsedZero(result.out);
    if (shown != printed) ADD_FAILURE() << describeDifference(shown, printed);
}

TEST_F(Readme, SummaryLineIsWhatTheRunPrints)
{
    const RunResult result = runDtlrec({"--seed", "1", "-q", "-s"}, example);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ("\n\n" + textBlockAfter(readme, "With `-s`"), result.out);
}

// Every bundled example is a valid input.
TEST(Examples, EveryExampleRuns)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir() + "/examples")) {
        if (entry.path().extension() != ".txt") continue;  // inputs only, not the example picture
        SCOPED_TRACE(entry.path().string());
        const RunResult result = runDtlrec({"-q", "--seed", "1", "-i", entry.path().string()});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_NE(result.out.find("The minimum reconciliation cost is: "), std::string::npos);
        ++count;
    }
    EXPECT_GT(count, 0) << "no examples found";
}

}  // namespace
