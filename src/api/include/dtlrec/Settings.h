// What a reconciliation is asked to do, as one value; the defaults are the
// command line's.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace dtlrec {

// How the trees are written: dtlrec's own notation (gene trees marked
// "[&U]" are unrooted) or the Newick of phylogenetics programs.
enum class Notation { Dtlrec, Standard };

// The extra cost of a transfer between species far apart.
enum class TransferCostType {
    Fixed,         // no extra cost
    Threshold,     // the extra once the distance reaches the threshold
    PerThreshold,  // the extra once per whole multiple of the threshold
};

// Which species may receive a transfer: those alive at the same time (read
// from the branch lengths), or those neither ancestor nor descendant.
enum class RecipientRule { Time, Incomparable };

struct Settings {
    int duplicationCost = 2;
    int transferCost = 3;
    int lossCost = 1;
    TransferCostType transferCostType = TransferCostType::Fixed;
    int transferThreshold = 10;  // in edges between donor and recipient
    // The extra cost of a far transfer; transferCost / 2 (rounded down) when unset.
    std::optional<int> transferExtra;
    RecipientRule recipients = RecipientRule::Time;
    Notation notation = Notation::Dtlrec;
    // Seeds the draws that resolve multifurcations and choose among optimal
    // reconciliations; equal seeds give equal results.
    unsigned int seed = 1;
    // Receives each warning as the command line prints it after "WARNING: "
    // (a multifurcation resolved at random, for one), on the thread that
    // called reconcile.
    // Unset, the warnings are dropped.
    std::function<void(const std::string&)> onWarning;
};

}  // namespace dtlrec
