// The value that stands for an unreachable cost.
#pragma once

// Stands for an unreachable cost; no cost table cell holds more.
constexpr int INFCOST = 214748364;
