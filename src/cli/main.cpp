#include <csignal>
#include <malloc.h>

#include "cli/driver.h"

int main(int argc, char** argv)
{
    // One heap for all threads: a heap per worker would reserve address
    // space of its own, and under a limit on it a tree that fits with one
    // thread would not fit with more. The workers allocate once per tree,
    // not per cell, so they do not wait on each other for it.
    mallopt(M_ARENA_MAX, 1);
    std::signal(SIGINT, interruptFunction);
    std::signal(SIGTERM, interruptFunction);
    return runProgram(argc, argv);
}
