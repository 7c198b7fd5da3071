// Compiled with -mavx2; called only where the processor runs it.
#include "recipients/outside_keys_loop.h"

bool narrowKeysAvx2(const int* costRow, const int* order, int n, uint32_t* keys, NarrowRow& row)
{
    return narrowKeysLoop(costRow, order, n, keys, row);
}

void wideKeysAvx2(const uint32_t* keys, const int* position, int n, const NarrowRow& row, uint64_t* wide)
{
    wideKeysLoop(keys, position, n, row, wide);
}

void byNodeKeysAvx2(const uint32_t* keys, const int* position, int n, uint32_t* byNode)
{
    byNodeKeysLoop(keys, position, n, byNode);
}
