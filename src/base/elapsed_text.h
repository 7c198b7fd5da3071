// Durations as the program writes them.
#pragma once

#include <string>

// Whole seconds as "1d 1h 1m 1s", "1m 5s", "0s": the larger units appear
// from the first that is not zero.
std::string elapsedText(unsigned long seconds);
