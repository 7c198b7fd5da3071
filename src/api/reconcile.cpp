/*
 * Runs one reconciliation for a library caller, from text to collected results. The settings are
 * checked and converted first, then the trees are joined into one text, read and reconciled.
 * Reading and reconciling draw from the same random sequence in that order, so equal input and
 * seed repeat the draws. Warnings pass through a sink set for the calling thread during the call,
 * and a Failure leaves as Error.
 */
#include "dtlrec/reconcile.h"

#include <sstream>

#include "api/ResultCollector.h"
#include "base/Diagnostics.h"
#include "base/Failure.h"
#include "base/RandomSequence.h"
#include "io/Input.h"
#include "reconcile/Run.h"
#include "tree/TreeSet.h"

namespace {

// The run's settings, refused where the command line refuses its options.
RunSettings runSettingsOf(const dtlrec::Settings& settings)
{
    RunSettings run;
    run.costs = {settings.duplicationCost, settings.transferCost, settings.lossCost};
    run.transferCost.type = static_cast<int>(settings.transferCostType);
    // The cast relies on the enumerators' order, Fixed 0 to PerThreshold 2, and an enum can hold a
    // value outside them.
    if (run.transferCost.type < 0 || run.transferCost.type > 2) fail("invalid transfer cost type");
    run.transferCost.threshold = settings.transferThreshold;
    // Only type 2 counts multiples of the threshold, which needs a positive one.
    if (run.transferCost.type == 2 && run.transferCost.threshold < 1)
        fail("the transfer threshold must be at least 1 with an extra cost per multiple of it");
    // Integer division: a transfer cost of 3 gives an extra of 1 when none is set.
    run.transferCost.additional = settings.transferExtra.value_or(settings.transferCost / 2);
    run.recipients = settings.recipients == dtlrec::RecipientRule::Time ? RecipientRule::Time
                                                                        : RecipientRule::Incomparable;
    run.newick = settings.notation == dtlrec::Notation::Dtlrec ? NewickGrammar::Dtlrec : NewickGrammar::Standard;
    run.threads = 1;
    return run;
}

// Hands the run's warnings to the caller's function, if there is one; the
// error that ends a run reaches the caller as the Error thrown.
class WarningsToCaller : public Diagnostics {
public:
    explicit WarningsToCaller(const std::function<void(const std::string&)>& onWarning) : onWarning(onWarning) {}

    void warning(const std::string& message) override
    {
        if (onWarning) onWarning(message);
    }
    void error(const std::string&) override {}

private:
    // A reference, so the function must outlive this object; in reconcile it belongs to the
    // caller's settings.
    const std::function<void(const std::string&)>& onWarning;
};

// The trees as the command line reads them from a file: one per line.
std::string inputText(const std::string& speciesTree, const std::vector<std::string>& geneTrees)
{
    std::string text = speciesTree;
    // "A" with genes "B" and "C" becomes the lines A, B, C, so line positions in messages follow
    // this order.
    for (const std::string& gene : geneTrees) text.append("\n").append(gene);
    return text.append("\n");
}

}  // namespace

namespace dtlrec {

std::vector<GeneTreeResult> reconcile(const std::string& speciesTree, const std::vector<std::string>& geneTrees,
                                      const Settings& settings)
{
    WarningsToCaller warnings(settings.onWarning);
    // Declared after the sink, so the previous sink is restored before this one is destroyed, also
    // when an Error is thrown.
    ScopedDiagnostics scoped(warnings);
    try {
        const RunSettings run = runSettingsOf(settings);
        RandomSequence random(settings.seed);
        std::istringstream text(inputText(speciesTree, geneTrees));
        Input input(text);
        TreeSet trees;
        trees.grammar = run.newick;
        trees.readTrees(input, random, nullptr);
        ResultCollector collector;
        Run(run, trees, random, collector, nullptr).reconcileAll();
        return std::move(collector.results);
    } catch (const Failure& failure) {
        // Passes message instead of what(), whose C string would end at a NUL byte in a name.
        throw Error(failure.message);
    }
}

}  // namespace dtlrec
