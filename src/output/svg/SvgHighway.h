// A transfer highway as the layout draws it: a curve from the donor's branch
// to the recipient's, as wide as its count asks, ending in an arrowhead.
#pragma once

#include <string>
#include <vector>

#include "output/svg/SvgSegment.h"
#include "output/svg/TransferPair.h"

struct SvgHighway {
    TransferPair pair;
    double width = 0;
    std::string curve;  // path data of the curve
    std::string head;   // path data of the arrowhead, a triangle
    std::vector<SvgSegment> outline;  // the curve as a polyline and the head's sides
};
