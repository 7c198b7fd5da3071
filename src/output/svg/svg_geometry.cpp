/*
 * Estimates the boxes of texts and tests boxes and lines against them, with y growing downwards;
 * shapes that just touch count as apart.
 */
#include "output/svg/svg_geometry.h"

#include <algorithm>

size_t characterCount(const std::string& text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: the two bytes of é count
    // once.
    size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

SvgBox textBox(double x, double baseline, double font, size_t characters)
{
    // Five characters of font 10 at x 0, baseline 20 cover 0 to 30 across and 12 to 22.5 down.
    return {x, baseline - font * 0.8, x + static_cast<double>(characters) * font * kCharacterWidth,
            baseline + font * 0.25};
}

bool boxesOverlap(const SvgBox& a, const SvgBox& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool segmentCrossesBox(const SvgSegment& segment, const SvgBox& box)
{
    // Clips the segment to the box grown by the half width (Liang-Barsky).
    const double w = segment.halfWidth;
    const double x0 = box.x0 - w, x1 = box.x1 + w, y0 = box.y0 - w, y1 = box.y1 + w;
    const double dx = segment.x1 - segment.x0, dy = segment.y1 - segment.y0;
    double low = 0, high = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {segment.x0 - x0, x1 - segment.x0, segment.y0 - y0, y1 - segment.y0};
    for (int k = 0; k < 4; ++k) {
        // Parallel to this side: a line on or beyond it can't come in.
        if (p[k] == 0) {
            if (q[k] <= 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        // The segment enters past this side where p is negative and leaves where it is positive.
        if (p[k] < 0) low = std::max(low, t);
        else high = std::min(high, t);
        if (low >= high) return false;
    }
    return true;
}
