// The ways the reconciliation of one gene tree fails, by the tree's number
// from 1: every engine ends a tree with the same words.
#pragma once

#include <cstddef>

// Tables of needed bytes with only available bytes for them.
[[noreturn]] void tablesDoNotFit(int number, size_t needed, size_t available);
[[noreturn]] void costsOutOfRange(int number);
[[noreturn]] void noReconciliation(int number);
