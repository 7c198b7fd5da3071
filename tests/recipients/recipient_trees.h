// Random species trees for the checks of the fast recipient search: every
// kind of branch lengths the time test must handle, written as Newick text
// with exact binary fractions so that equal sums are equal doubles.
#pragma once

#include <random>
#include <string>

#include "reconcile/dtl_model.h"

enum class Lengths {
    None,         // no lengths: every time is 0
    Distinct,     // positive, times mostly different
    Ultrametric,  // positive, every leaf at the same time
    SmallSet,     // 1 or 2: many equal times
    WithZeros,    // 0, 1 or 2
    WithNegatives,
    AllZero,      // written as 0
};

struct LengthCase {
    const char* name;
    Lengths lengths;
};
void PrintTo(const LengthCase& c, std::ostream* os);

extern const LengthCase kLengthCases[7];

// A species tree with leaves L0, L1, ... and inner nodes I0, I1, ...; the
// root has a length of its own whenever the tree has lengths.
ModelTree randomTimedSpeciesTree(std::mt19937& rng, int leaves, Lengths lengths);
