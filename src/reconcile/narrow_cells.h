// The cells of finished rows in 16 bits. With no cost negative, a cell
// stored as min(cell, narrowCap) keeps every cell below narrowCap exact: a
// candidate below it reads only cells below it, and one that reads a
// stored narrowCap (widened to kUnreachableCost) comes to narrowCap or more.
// So a tree whose cheapest cell is below narrowCap is reconciled exactly as
// with 32-bit cells; any other is done again with them.
#pragma once

#include <cstdint>

#include "base/cost.h"

using NarrowCell = uint16_t;

// Stands for this cost or more.
constexpr int narrowCap = 65535;

inline int widenCell(NarrowCell cell) { return cell == narrowCap ? kUnreachableCost : cell; }

// Stores the n cells of wide, none negative, as narrow cells, and leaves
// wide as widenRow would read them back.
void narrowRow(int* wide, NarrowCell* narrow, int n);
// The n cells of narrow as the pass reads them.
void widenRow(const NarrowCell* narrow, int* wide, int n);
// Both are compiled for each instruction set with the sweep of a row (row_sweep.h).
