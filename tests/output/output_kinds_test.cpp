// The list of outputs as the rest of the program reads it: an entry whose
// option, folder name or record key repeats another's, or whose usage line
// follows a line that is never printed, would break silently elsewhere.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "e2e/run_binary.h"
#include "output/output_kinds.h"

namespace {

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(OutputKinds, OptionsFolderNamesAndRecordKeysAreDistinct)
{
    std::set<std::string> options, folderNames{"report.txt", "run_info.json"}, recordKeys{"report", "samples"};
    for (const OutputKind& kind : outputKinds()) {
        SCOPED_TRACE(kind.option);
        EXPECT_TRUE(options.insert(kind.option).second);
        EXPECT_TRUE(folderNames.insert(kind.folderName).second);
        EXPECT_TRUE(recordKeys.insert(kind.recordKey).second);
        EXPECT_EQ(outputKindOf(kind.option), size_t(&kind - outputKinds().data()));
    }
}

TEST(OutputKinds, TheUsageTextHoldsEachOutputsLineOnceAfterTheLineItFollows)
{
    const RunResult run = runDtlrec({"-h", "-q"});
    ASSERT_EQ(run.status, 0);
    for (const OutputKind& kind : outputKinds()) {
        SCOPED_TRACE(kind.option);
        const std::string line = std::string(kind.usageLine) + "\n";
        EXPECT_EQ(occurrences(run.out, line), 1u);
        const size_t anchor = run.out.find(std::string(" ") + kind.usageAfter + " ");
        ASSERT_NE(anchor, std::string::npos);
        EXPECT_LT(anchor, run.out.find(line));
    }
}

}  // namespace
