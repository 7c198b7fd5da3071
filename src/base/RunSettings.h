// Everything a run is asked to do, as one value: the driver fills it from the
// command line, and every layer below reads it as a const reference.
#pragma once

#include <string>

#include "base/EventCosts.h"
#include "base/LeafMappingRule.h"
#include "base/NewickGrammar.h"
#include "base/PolytomyRule.h"
#include "base/SpaceRequest.h"
#include "base/TransferCostRule.h"

// Which species nodes may receive a transfer out of the branch above a node s.
// Neither rule admits the root or s itself.
enum class RecipientRule {
    // Branches that overlap the branch of s in time or start at the same
    // time, except the children and the parent of s. Without branch lengths
    // every branch starts at time 0, so ancestors and descendants of s pass.
    Time,
    // Nodes that are neither ancestors nor descendants of s, whatever the
    // branch lengths: the rule of undated reconciliation.
    Incomparable,
};

struct RunSettings {
    EventCosts costs;
    TransferCostRule transferCost;
    RecipientRule recipients = RecipientRule::Time;
    LeafMappingRule leafMapping;
    NewickGrammar newick = NewickGrammar::Dtlrec;  // of the trees read through -i or standard input
    int threads = 1;       // gene trees reconciled at once
    bool quiet = true;     // no progress and settings lines on standard output
    bool summary = false;  // only the totals over all gene trees
    // The picture (--svg): how many transfer highways it draws, and which
    // gene tree it draws inside the species tree: a family's name, or its
    // number from 1; empty for the single gene tree of a run that has only one.
    int svgTransfers = 20;
    std::string svgFamily;
    // The families --svg-dir and --html picture, as --svg-families and
    // --html-families list them ("all", or names separated by commas);
    // empty for the default: every family, and the 50 costliest.
    std::string svgFamilies, htmlFamilies;
    bool keepGoing = false;  // a gene tree that fails is skipped, not the end of the run
    SpaceRequest space;
    PolytomyRule polytomies;
    // Samples of gene trees amalgamated (--gene-samples, --amalgamate); the
    // family table then shows each family's sample.
    bool amalgamate = false;
};
