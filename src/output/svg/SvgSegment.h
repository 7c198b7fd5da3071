// A straight piece of a drawn line, and half the width it is drawn with.
#pragma once

struct SvgSegment {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double halfWidth = 0.5;
};
