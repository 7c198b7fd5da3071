// A text of the picture where the layout put it: its anchor (start, baseline),
// its size and the box it covers.
#pragma once

#include <string>

#include "output/svg/SvgBox.h"

struct SvgText {
    std::string content;  // escaped for XML
    double x = 0, baseline = 0, font = 0;
    SvgBox box;
};
