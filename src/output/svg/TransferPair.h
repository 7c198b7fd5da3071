// How often transfers went from one species to another.
#pragma once

struct TransferPair {
    int donor, recipient;  // species positions
    long long count;
};
