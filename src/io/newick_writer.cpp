/*
 * Chooses quoting by searching for one character outside the permitted set.
 */
#include "io/newick_writer.h"

void writeNewickName(std::ostream& os, const std::string& name)
{
    if (name.find_first_not_of(unquotedNameChars) == std::string::npos)
        os << name;
    else
        os << '\'' << name << '\'';
}
