// The geometry the picture's layout checks its texts and lines with. Text
// widths are estimated from the font size alone, the same way everywhere,
// and the picture writes its texts in a monospace font so that the estimate
// holds.
#pragma once

#include <string>

#include "output/svg/SvgBox.h"
#include "output/svg/SvgSegment.h"

// Width of one character, in em, of the picture's monospace font.
constexpr double kCharacterWidth = 0.6;

// The characters of a UTF-8 text (a name before it is escaped).
size_t characterCount(const std::string& text);

// The box of a text of that many characters, starting at x on baseline.
SvgBox textBox(double x, double baseline, double font, size_t characters);

bool boxesOverlap(const SvgBox& a, const SvgBox& b);
// Whether the segment, with its width, comes inside the box.
bool segmentCrossesBox(const SvgSegment& segment, const SvgBox& box);
