// Writing trees in Newick notation, for any binary node type with child(0)
// and child(1).
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "base/traversal.h"

// Characters a name may hold without quotes.
inline constexpr std::string_view unquotedNameChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

// Writes name as it stands when it holds only those characters (an empty
// name writes nothing), else in single quotes.
void writeNewickName(std::ostream& os, const std::string& name);

// Writes the subtree of top without the closing ";": the children of a node
// in parentheses, separated by a comma, and after every node its label, which
// label(os, node) writes. A missing child 1 is left out with its comma; a
// missing child 0 leaves the place before the comma empty. Nothing for a null top.
template <class N, class Label>
void writeNewick(std::ostream& os, N* top, Label&& label)
{
    walkTree(
        top,
        [&](N* node) {
            if (!node->isLeaf()) os << '(';
        },
        [&](N* node) {
            if (node->child(1)) os << ',';
        },
        [&](N* node) {
            if (!node->isLeaf()) os << ')';
            label(os, node);
        });
}
