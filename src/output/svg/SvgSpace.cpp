/*
 * Keeps placed boxes and segments in two lists and enters their indices in every grid cell they
 * reach. A query visits the cells of the shape asked about and runs the exact overlap test on what
 * is listed there. Shapes are only ever appended, so the indices stay valid.
 */
#include "output/svg/SvgSpace.h"

#include <algorithm>
#include <cmath>

#include "output/svg/svg_geometry.h"

namespace {

// The mask keeps a negative column from disturbing the row's bits. Columns 2^24 apart share a key,
// which merely adds candidates for the exact tests.
int64_t cellKey(int64_t column, int64_t row) { return (row << 24) ^ (column & 0xFFFFFF); }

}  // namespace

// floor puts -10 in cell -1, where a plain cast would give 0. Both ends count: x from 60 to 130
// visits columns 0, 1 and 2.
template <class Visit>
void SvgSpace::forCells(double x0, double y0, double x1, double y1, Visit&& visit) const
{
    const auto first = [](double v) { return static_cast<int64_t>(std::floor(v / kCell)); };
    for (int64_t row = first(std::min(y0, y1)); row <= first(std::max(y0, y1)); ++row)
        for (int64_t column = first(std::min(x0, x1)); column <= first(std::max(x0, x1)); ++column)
            visit(cellKey(column, row));
}

void SvgSpace::addBox(const SvgBox& box)
{
    const int id = static_cast<int>(boxes.size());
    boxes.push_back(box);
    forCells(box.x0, box.y0, box.x1, box.y1, [&](int64_t key) { cellAt(key).boxes.push_back(id); });
}

void SvgSpace::addSegment(const SvgSegment& segment)
{
    const int id = static_cast<int>(segments.size());
    segments.push_back(segment);
    // Without the half width, a thick line reaching into a neighbouring cell would be missed
    // there.
    const double w = segment.halfWidth;
    forCells(std::min(segment.x0, segment.x1) - w, std::min(segment.y0, segment.y1) - w,
             std::max(segment.x0, segment.x1) + w, std::max(segment.y0, segment.y1) + w,
             [&](int64_t key) { cellAt(key).segments.push_back(id); });
}

bool SvgSpace::isFree(const SvgBox& box) const
{
    bool free = true;
    forCells(box.x0, box.y0, box.x1, box.y1, [&](int64_t key) {
        // forCells cannot be stopped early, so the remaining cells are skipped here.
        if (!free) return;
        const auto found = cells.find(key);
        if (found == cells.end()) return;
        for (const int id : found->second.boxes)
            if (boxesOverlap(boxes[id], box)) free = false;
        for (const int id : found->second.segments)
            if (segmentCrossesBox(segments[id], box)) free = false;
    });
    return free;
}

// Other segments are not looked at, so lines may cross each other.
bool SvgSpace::missesBoxes(const SvgSegment& segment) const
{
    bool misses = true;
    forCells(segment.x0, segment.y0, segment.x1, segment.y1, [&](int64_t key) {
        if (!misses) return;
        const auto found = cells.find(key);
        if (found == cells.end()) return;
        for (const int id : found->second.boxes)
            if (segmentCrossesBox(segment, boxes[id])) misses = false;
    });
    return misses;
}
