// Names read from the input may hold any byte; a message shows the control
// bytes among them (NUL, a line end) as \xNN, so that its one line stays one
// line and shows where they are.
#pragma once

#include <string>

std::string escapedControls(const std::string& text);
