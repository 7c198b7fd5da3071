// The exact report text of one gene tree, assembled from its parts, for
// end-to-end expectations.
#pragma once

#include <string>
#include <vector>

struct TreeReport {
    int number;               // position of the gene tree in the input, from 1
    bool rooted;              // false for a tree the input marked "[&U]"
    std::string species;      // the printed species tree, ";" included
    std::string gene;         // the printed (rerooted) gene tree, ";" included
    std::vector<std::string> lines;  // the reconciliation lines in order
    std::string counts;       // what follows "The minimum reconciliation cost is: "
};

inline std::string reportText(const TreeReport& r)
{
    std::string text = "\n\n ------------ Reconciliation for Gene Tree " + std::to_string(r.number);
    text += r.rooted ? " (rooted) -------------\n" : " (Unrooted) -------------\n";
    text += "Species Tree: \n" + r.species + "\n\n";
    text += r.rooted ? "Gene Tree: \n" : "Optimally rooted Gene Tree: \n";
    text += r.gene + "\n\nReconciliation:";
    for (const std::string& line : r.lines) text += "\n" + line;
    return text + "\n\nThe minimum reconciliation cost is: " + r.counts + "\n";
}

inline std::string totalText(const std::string& counts) { return "\n\nTotal reconciliation cost: " + counts + "\n"; }
