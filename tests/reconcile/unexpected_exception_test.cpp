// An exception that is neither a failure of the input nor a lack of memory
// (a fault of the program) reaches the top of the run from a worker as it
// does from the sequential run: at the tree that threw it, after the trees
// before it and with none after.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "reconcile/Run.h"
#include "reconcile/in_process.h"

namespace {

class ThrowingConsumer : public ReconciliationConsumer {
public:
    void speciesPrepared(const SpeciesTree&) override {}
    void start(const TreeSet&, size_t) override {}
    void prepare(TreeResult& result) const override
    {
        if (result.reconciliation.number == 3) throw std::logic_error("tree 3 broke");
    }
    void consume(TreeResult& result) override { consumed.push_back(result.reconciliation.number); }
    void finish() override {}

    std::vector<int> consumed;
};

TEST(UnexpectedException, ReachesTheRunAtItsTreeForEveryNumberOfThreads)
{
    std::string input = "((a,b),c);\n";
    for (int t = 0; t < 12; ++t) input += "((a,c),b);\n";
    for (const int threads : {1, 2, 4}) {
        SCOPED_TRACE(threads);
        RunSettings settings;
        settings.threads = threads;
        settings.keepGoing = true;  // a fault of the program is not a tree to skip
        RandomSequence random(1);
        TreeSet trees;
        readInto(trees, input, random);
        ThrowingConsumer consumer;
        ::Run run(settings, trees, random, consumer, nullptr);
        try {
            run.reconcileAll();
            ADD_FAILURE() << "no exception";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "tree 3 broke");
        }
        EXPECT_EQ(consumer.consumed, (std::vector<int>{1, 2}));
    }
}

}  // namespace
