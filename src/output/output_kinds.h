// The machine-readable outputs, in the order their files are created, closed
// and checked against the inputs. The options, the usage text, the output
// folder, the run record and the writers all read this list. A new output is
// its writer in a file of its own, its maker in output_writers.h and one
// entry in output_kinds.cpp.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "output/OutputKind.h"

const std::vector<OutputKind>& outputKinds();

// The position in the list of the output of option; there must be one.
size_t outputKindOf(std::string_view option);
