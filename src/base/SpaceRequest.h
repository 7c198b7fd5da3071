// What a run is asked to tell of the space of optimal reconciliations of each
// gene tree besides the one it reports: the supports of the events, uniform
// samples and a median. Nothing is explored when none is asked for.
#pragma once

#include <cstdint>

struct SpaceRequest {
    bool supports = false;
    int samples = 0;  // drawn per gene tree
    bool median = false;
    // The run's seed: each tree's samples come from a generator of their own
    // seeded from it and the tree's number, never from the run's sequence.
    uint32_t seed = 1;

    bool any() const { return supports || samples > 0 || median; }
};
