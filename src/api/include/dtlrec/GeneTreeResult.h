// The reconciliation of one gene tree: its cost, its event counts and the
// event of every gene node.
#pragma once

#include <string>
#include <vector>

namespace dtlrec {

enum class Event { Leaf, Speciation, Duplication, Transfer };

struct NodeEvent {
    // A leaf's name, or "m" and the node's number as the report names it.
    std::string gene;
    Event event = Event::Leaf;
    std::string species;    // the species node the gene node is mapped to
    std::string recipient;  // transfers: the species that receives; "" otherwise
};

struct GeneTreeResult {
    long long cost = 0;
    int duplications = 0;
    int transfers = 0;
    long long losses = 0;
    // An unrooted gene tree, rooted on its cheapest edge; geneTree is then
    // the tree so rooted.
    bool optimallyRooted = false;
    std::string geneTree;  // in dtlrec's notation, without the final ";"
    std::vector<NodeEvent> events;  // post-order: each node after the nodes below it
};

}  // namespace dtlrec
