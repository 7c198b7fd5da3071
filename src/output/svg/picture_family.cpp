#include "output/svg/picture_family.h"

bool isChosenFamily(int chosen, const TreeReconciliation& tree) { return chosen > 0 && tree.number == chosen; }

std::string missingFamily(int chosen, size_t geneTrees)
{
    if (chosen <= 0 || static_cast<size_t>(chosen) <= geneTrees) return "";
    return "--svg-family " + std::to_string(chosen) + ": the input holds " + std::to_string(geneTrees) +
           (geneTrees == 1 ? " gene tree" : " gene trees");
}
