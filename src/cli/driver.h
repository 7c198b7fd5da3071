// The program's run from the command line to the exit status.
#pragma once

// Handler of the interrupt signal: a message unless quiet, then exit status 1.
void interruptFunction(int signal);

// Everything main does; returns the exit status of a normal end.
int runProgram(int argc, char** argv);
