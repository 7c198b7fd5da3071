// The former names of the tree types, kept while the code that uses them
// moves to the new ones; this file goes once nothing uses them.
#pragma once

class GeneNode;
class GeneTree;
class SpeciesNode;

using GeneNodeRooted = GeneNode;
using NamedGeneNodeRooted = GeneNode;
using NamedSpeciesNode = SpeciesNode;
using GeneTreeRooted = GeneTree;
