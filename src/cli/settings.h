// What the tree layer still reads from the driver.
#pragma once

#include <string>

extern bool quiet;  // leaves out progress lines on standard output

// Characters a node name may hold without quotes.
extern const std::string legalChars4Name;
