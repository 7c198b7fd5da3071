// libFuzzer target over the whole reading path: the character reader, the
// Newick reader, the tree set with its markers, the leaf mapping and, for
// small inputs, the reconciliation run itself. Inputs that the program
// rejects end in a thrown Failure.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "base/Failure.h"
#include "base/RandomSequence.h"
#include "io/Input.h"
#include "output/ReconciliationOutputs.h"
#include "output/RunOutputs.h"
#include "reconcile/Run.h"
#include "tree/TreeSet.h"

namespace {

// Larger inputs are only read: the run's tables grow with the product of the trees.
constexpr size_t RUN_LIMIT = 2000;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::cerr.setstate(std::ios::failbit);
    std::cout.setstate(std::ios::failbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    Input input(text);
    RandomSequence random(1);
    const RunSettings settings;
    TreeSet trees;
    try {
        trees.readTrees(input, random, nullptr);
        if (size <= RUN_LIMIT) {
            std::ostringstream report;
            ReconciliationOutputs files{OutputFileNames{}};
            RunOutputs outputs(settings, report, files);
            Run run(settings, trees, random, outputs, nullptr);
            run.reconcileAll();
        } else {
            trees.createLeafMapping(settings.leafMapping);
        }
    } catch (const Failure&) {
    }
    return 0;
}
