// Concurrent reconciliation of the gene trees. Each tree draws from the
// position in the run's sequence that the sequential run would be at, and
// its output is written as soon as every earlier tree's is out, so the bytes
// written do not depend on the number of threads.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "cli/fail.h"
#include "reconcile/SimpleHeuristicFirst.h"
#include "reconcile/draw_count.h"
#include "reconcile/memory.h"

namespace {

// The error of one gene tree, carried from its worker to the writing thread.
struct TreeFailure {
    std::string message;
};

[[noreturn]] void throwTreeFailure(const std::string& message) { throw TreeFailure{message}; }

}  // namespace

SimpleHeuristicFirst::SimpleHeuristicFirst(const SimpleHeuristicFirst& shared, Worker)
{
    borrowsSpeciesTree = true;
    speciesTree = shared.speciesTree;
    geneTrees = shared.geneTrees;
    useScan = shared.useScan;
    random = &ownRandom;
    species = shared.species;
    recipientPlan = shared.recipientPlan;
    speciesNewick = shared.speciesNewick;
    if (!useScan) recipients = std::make_unique<RecipientCache>(*recipientPlan);
}

void SimpleHeuristicFirst::runInParallel(std::ostream& out, bool summary, int threads)
{
    const size_t trees = geneTrees.size();
    const size_t speciesNodes = static_cast<size_t>(species->size());
    std::vector<uint64_t> firstDraw(trees);
    uint64_t draws = 0;
    for (size_t i = 0; i < trees; ++i) {
        firstDraw[i] = draws;
        draws += reconciliationDraws(*geneTrees[i], species->size());
    }
    const RandomSequence start = *random;

    struct Result {
        bool ready = false;
        std::string report;
        TreeReconciliation reconciliation;
        std::optional<std::string> error;  // the run ends here, once the trees before are out
    };
    std::vector<Result> results(trees);
    std::mutex mutex;
    std::condition_variable changed;
    size_t nextTree = 0;      // the next tree a worker takes
    size_t nextToStart = 0;   // trees start in input order
    size_t running = 0;
    size_t bytesRunning = 0;  // tables of the running trees
    bool failed = false;      // a tree failed: no further tree starts
    // Trees run side by side only while their tables fit in part of the
    // memory; a tree too large for that runs alone.
    const size_t budget = availableMemoryBytes() / 4 * 3;

    auto work = [&](SimpleHeuristicFirst& engine) {
        setThreadFailureHandler(throwTreeFailure);
        while (true) {
            size_t i, bytes;
            {
                std::unique_lock lock(mutex);
                if (nextTree == trees || failed) return;
                i = nextTree++;
                bytes = CostTables::bytesFor(geneTrees[i]->nodes.size(), speciesNodes);
                changed.wait(lock, [&] { return i == nextToStart && (running == 0 || bytesRunning + bytes <= budget); });
                ++nextToStart;
                ++running;
                bytesRunning += bytes;
            }
            changed.notify_all();
            engine.ownRandom = start;
            engine.ownRandom.skip(firstDraw[i]);
            std::optional<std::string> error;
            try {
                engine.reconcileTree(static_cast<int>(i), summary);
            } catch (const TreeFailure& failure) {
                error = failure.message;
            }
            engine.tables.releaseLarge();
            {
                std::lock_guard lock(mutex);
                results[i].error = error;
                failed = failed || error.has_value();
                results[i].report = std::move(engine.report);
                results[i].reconciliation = std::move(engine.reconciliation);
                results[i].ready = true;
                --running;
                bytesRunning -= bytes;
            }
            engine.report.clear();
            engine.reconciliation = TreeReconciliation{};
            changed.notify_all();
        }
    };

    std::vector<std::unique_ptr<SimpleHeuristicFirst>> engines;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        engines.push_back(std::unique_ptr<SimpleHeuristicFirst>(new SimpleHeuristicFirst(*this, Worker{})));
        workers.emplace_back(work, std::ref(*engines.back()));
    }
    for (size_t i = 0; i < trees; ++i) {
        Result result;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return results[i].ready; });
            result = std::move(results[i]);
        }
        if (result.error) {
            if (progress) progress->erase();
            fail(*result.error);
        }
        emit(out, result.report, result.reconciliation);
    }
    for (std::thread& worker : workers) worker.join();
    // The workers continued the sequence; leave it where the sequential run would.
    *random = start;
    random->skip(draws);
}
