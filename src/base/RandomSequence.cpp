#include "base/RandomSequence.h"

void RandomSequence::skip(uint64_t k)
{
    // (mul, add) is the map x -> mul*x + add; compose the step with itself.
    uint32_t stepMul = MULTIPLIER, stepAdd = INCREMENT;
    uint32_t accMul = 1, accAdd = 0;
    while (k > 0) {
        if (k & 1) {
            accMul = stepMul * accMul;
            accAdd = stepMul * accAdd + stepAdd;
        }
        stepAdd = stepMul * stepAdd + stepAdd;
        stepMul = stepMul * stepMul;
        k >>= 1;
    }
    state = accMul * state + accAdd;
}

