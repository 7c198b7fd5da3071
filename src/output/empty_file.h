// An output file is opened (and created when missing) where the run has
// always opened it, but an existing one is emptied only when the run starts
// writing: a run that ends before, on a bad option or input, leaves it as it was.
#pragma once

#include <ios>
#include <string>

// How an output file is opened: created when missing, kept otherwise, and
// written at its end, which is its start once it has been emptied.
constexpr std::ios::openmode keepingOutputMode = std::ios::out | std::ios::app | std::ios::binary;

// Empties the file of this name when it is a regular file; devices and
// pipes have nothing to empty.
void emptyRegularFile(const std::string& name);
