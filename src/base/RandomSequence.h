// The run's pseudo-random sequence: the portable generator of the C standard,
// so that a seed gives the same run on every platform. Every draw of a run
// (multifurcation resolution, one per computed table cell) comes from one
// sequence in a fixed order.
#pragma once

#include <cstdint>

class RandomSequence {
public:
    static constexpr int MAX = 32767;

    explicit RandomSequence(uint32_t seed = 1) : state(seed) {}

    void seed(uint32_t s) { state = s; }

    // A value from 0 to 32767.
    int next()
    {
        state = state * MULTIPLIER + INCREMENT;
        return static_cast<int>((state / 65536u) % 32768u);
    }

    // Advances the sequence by k draws in O(log k): the step is an affine map
    // of the state modulo 2^32, raised to the k-th power by squaring.
    void skip(uint64_t k);

    uint32_t currentState() const { return state; }

private:
    static constexpr uint32_t MULTIPLIER = 1103515245u;
    static constexpr uint32_t INCREMENT = 12345u;
    uint32_t state;
};

