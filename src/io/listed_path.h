// Where a relative path listed in a file (a families file, a merge list) is
// looked for: from the working folder first, as GeneRax reads its families
// files, then from the folder of the list file, so that both the files
// GeneRax's examples ship and a list kept beside its files are read.
#pragma once

#include <string>

struct ListedPath {
    std::string path;       // the path to read
    std::string elsewhere;  // when neither place holds it: the other path tried, else ""
};

// The path of listed, a path written in the file listFile.
ListedPath findListedPath(const std::string& listFile, const std::string& listed);

// "WHAT PATH not found", naming the other path tried too when there is one.
std::string notFoundText(const std::string& what, const std::string& path, const std::string& elsewhere);
