// The value that stands for an unreachable cost.
#pragma once

// Stands for an unreachable cost; no cost table cell holds more.
constexpr int kUnreachableCost = 214748364;
