// The texts and lines placed so far, bucketed in a grid of cells so that a
// new text can be checked against its neighbours only: a picture of
// thousands of species places its labels in time linear in their number.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "output/svg/SvgBox.h"
#include "output/svg/SvgSegment.h"

class SvgSpace {
public:
    void addBox(const SvgBox& box);
    void addSegment(const SvgSegment& segment);
    // No placed box overlaps it and no placed segment crosses it.
    bool isFree(const SvgBox& box) const;
    // It crosses no placed box.
    bool missesBoxes(const SvgSegment& segment) const;

private:
    static constexpr double kCell = 64;
    struct Cell {
        std::vector<int> boxes, segments;
    };
    template <class Visit>
    void forCells(double x0, double y0, double x1, double y1, Visit&& visit) const;
    Cell& cellAt(int64_t key) { return cells[key]; }

    std::vector<SvgBox> boxes;
    std::vector<SvgSegment> segments;
    std::unordered_map<int64_t, Cell> cells;
};
