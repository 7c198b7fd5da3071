/*
 * Computes the rows from the bottom up without a queue of tasks. The constructor counts the inner
 * children of each inner node and collects the nodes that have none as starting points. Workers
 * claim these through one shared counter and climb by lowering the count of the parent, so a
 * node's compute call follows those of its inner children. The first exception sets a flag that
 * stops the climbs, and it is rethrown after the helpers are joined.
 */
#include "reconcile/rows_on_threads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "base/traversal.h"

namespace {

class SubtreeClimb {
public:
    SubtreeClimb(GeneNode* top, const std::function<void(GeneNode*, int)>& compute) : top(top), compute(compute)
    {
        size_t ids = 0;
        // The largest idx sets the size, since pending is indexed by idx directly and the
        // subtree's numbers need not start at 0.
        forEachPostOrder(top, [&](GeneNode* node) { ids = std::max(ids, static_cast<size_t>(node->idx) + 1); });
        pending = std::make_unique<std::atomic<int>[]>(ids);
        forEachPostOrder(top, [&](GeneNode* node) {
            if (node->isLeaf()) return;
            // Leaves are not waited for: a leaf beside an inner child gives 1, two inner children
            // give 2, and two leaves give 0, a starting point.
            const int innerChildren = !node->child(0)->isLeaf() + !node->child(1)->isLeaf();
            pending[static_cast<size_t>(node->idx)].store(innerChildren, std::memory_order_relaxed);
            if (innerChildren == 0) cherries.push_back(node);
        });
    }

    // One thread's part.
    void work(int thread)
    {
        while (!failed.load(std::memory_order_relaxed)) {
            const size_t next = nextCherry.fetch_add(1, std::memory_order_relaxed);
            if (next >= cherries.size()) return;
            for (GeneNode* node = cherries[next]; node && !failed.load(std::memory_order_relaxed);
                 node = doneWith(node)) {
                try {
                    compute(node, thread);
                } catch (...) {
                    fail(std::current_exception());
                }
            }
        }
    }

    void rethrowFailure()
    {
        if (failure) std::rethrow_exception(failure);
    }

private:
    // The node above when node was its last child to finish: the release of
    // this thread's rows and the acquire of the other child's go with it.
    GeneNode* doneWith(GeneNode* node)
    {
        if (node == top) return nullptr;
        GeneNode* parent = node->parent();
        // fetch_sub returns the count before the subtraction: of two inner children the first to
        // finish sees 2 and stops, the second sees 1 and climbs on.
        if (pending[static_cast<size_t>(parent->idx)].fetch_sub(1, std::memory_order_acq_rel) != 1) return nullptr;
        return parent;
    }

    void fail(std::exception_ptr error)
    {
        std::lock_guard lock(failureMutex);
        if (!failure) failure = error;
        failed.store(true, std::memory_order_relaxed);
    }

    GeneNode* const top;
    const std::function<void(GeneNode*, int)>& compute;
    std::unique_ptr<std::atomic<int>[]> pending;  // by idx: inner children whose rows are not done
    std::vector<GeneNode*> cherries;              // in post-order, so that neighbours share subtrees
    std::atomic<size_t> nextCherry{0};
    std::atomic<bool> failed{false};
    std::mutex failureMutex;
    std::exception_ptr failure;
};

}  // namespace

int computeRowsOnThreads(GeneNode* top, int threads, const std::function<void(GeneNode*, int)>& compute)
{
    SubtreeClimb climb(top, compute);
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back([&climb, t] { climb.work(t); });
        } catch (const std::system_error&) {
            break;  // the threads there are do the work
        }
    }
    climb.work(0);
    // The helpers hold references to climb, so they are joined before it goes out of scope and
    // before failure is read without its mutex.
    for (std::thread& helper : helpers) helper.join();
    climb.rethrowFailure();
    return static_cast<int>(helpers.size()) + 1;
}
