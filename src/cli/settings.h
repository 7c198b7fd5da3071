// Global settings of a run: written only while the driver reads the options,
// read-only afterwards.
#pragma once

#include <optional>
#include <string>

extern int DCOST;   // cost of one duplication
extern int TCOST;   // cost of one transfer
extern int LCOST;   // cost of one loss
extern int TYPE;    // transfer-cost type: 0 fixed, 1 simple threshold, 2 general threshold
extern int THRESHOLD;
extern int ADD;     // additional transfer cost of types 1 and 2
extern bool quiet;  // leaves out progress and settings lines on standard output
extern int THREADS; // gene trees reconciled at once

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
extern RecipientRule recipientRule;  // --recipients

// How a gene leaf finds its species leaf. With neither set it is the species
// leaf of exactly the same name; at most one of the two is set.
extern std::optional<std::string> leafMapFile;  // --map: a file of "gene species" lines
extern std::optional<char> leafSeparator;       // --sep: the longest name prefix before this character

extern const std::string version;
