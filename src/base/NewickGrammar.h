// Which Newick notation the trees are read in.
#pragma once

enum class NewickGrammar {
    // dtlrec's own: names of letters, digits and "_" unless quoted, and the
    // rejections its stored inputs rely on.
    Dtlrec,
    // The notation phylogenetics programs write (see StandardNewickReader).
    Standard,
};
