// Text pieces of the machine-readable outputs: names escaped for XML and for
// tab-separated tables, gene-node labels and numbers, appended to a buffer.
#pragma once

#include <string>

#include "tree/GeneNode.h"

using AppendText = void (*)(std::string& out, const std::string& text);

// For XML text and attribute values in double quotes. Bytes that XML cannot
// hold (control characters other than tab and line ends, broken UTF-8) become
// U+FFFD, so a document stays well-formed whatever the names are.
void appendXmlText(std::string& out, const std::string& text);

// For a field of a tab-separated table: a backslash, tab, line feed or
// carriage return is written as \\, \t, \n or \r.
void appendTableText(std::string& out, const std::string& text);

void appendNumber(std::string& out, long long value);

// The name of a leaf of a reconciled gene tree. Every such leaf is named (a
// run ends at an unnamed one), so no run-time type check is needed.
inline const std::string& leafName(GeneNode* leaf) { return static_cast<GeneNode*>(leaf)->name(); }

// The label of a gene node in the report: the name of a leaf, escaped as
// given, or "m" and idx + 1 for an inner node.
void appendGeneLabel(std::string& out, GeneNode* gene, AppendText escape);
