// Turning nodes with more than two children into binary subtrees, at random.
#pragma once

#include <vector>

#include "base/RandomSequence.h"
#include "io/ParsedTree.h"

// Every record with three or more children, in record order, is resolved:
// new records are made until two children are left, each taking two children
// drawn from the list of children left (the new record joins the list).
void resolveMultifurcations(std::vector<ParsedTree::Node>& nodes, RandomSequence& random);
