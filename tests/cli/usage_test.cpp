#include "cli/usage.h"

#include <gtest/gtest.h>

namespace {

// A listed option is told apart from a mistyped one before the pairing of
// --species and --families is checked, so every option the program reads
// must be in the usage text, and nothing else.
TEST(Usage, ListsEveryOptionWord)
{
    for (const char* word :
         {"-i", "--input", "-o", "--output", "-D", "-T", "-L", "--type", "--thr", "--add", "--seed", "--threads",
          "--recipients", "--map", "--sep", "--sep-end", "--recphyloxml", "--events", "--transfers",
          "--species-counts", "--svg", "--svg-transfers", "--svg-family", "-q", "--quiet", "-s", "--summary", "-v",
          "--version", "-h", "--help", "--newick", "--species", "--families", "--family-table", "--keep-going",
          "--run-info", "--support", "--sample", "--sample-file", "--median", "--shard", "--shard-dir", "--merge",
          "--merge-list", "--svg-dir", "--svg-families", "--html", "--html-families"})
        EXPECT_TRUE(isListedOption(word)) << word;
    for (const char* word : {"", "-", "--", "--specie", "-i,", "--input-file", "0", "<file>"})
        EXPECT_FALSE(isListedOption(word)) << word;
}

}  // namespace
