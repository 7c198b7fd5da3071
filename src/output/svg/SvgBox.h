// A rectangle of the picture, in its own pixels: x grows to the right, y down.
#pragma once

struct SvgBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
