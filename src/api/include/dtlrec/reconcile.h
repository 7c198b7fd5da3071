// The library's way in: reconciles gene trees with a species tree, all read
// from text.
#pragma once

#include <string>
#include <vector>

#include "dtlrec/Error.h"
#include "dtlrec/GeneTreeResult.h"
#include "dtlrec/Settings.h"

namespace dtlrec {

// Reads the species tree and then the gene trees (each string may hold
// several) in the settings' notation, and reconciles every gene tree; the
// results in input order. The results and the draws are those of the command
// line with the same trees, one per line, and the same settings and seed.
// Throws Error for trees it cannot read or reconcile and for invalid
// settings; positions in its messages count the lines of that input.
std::vector<GeneTreeResult> reconcile(const std::string& speciesTree, const std::vector<std::string>& geneTrees,
                                      const Settings& settings = {});

}  // namespace dtlrec
