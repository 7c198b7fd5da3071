// An interrupt or termination signal as the run sees it. Before the run
// writes its outputs a signal ends the process at once, which leaves every
// file as it was; once it writes them, the signal only asks the run to stop,
// and the run stops between two trees and ends its outputs as after a
// failure. A second signal ends the process at once.
#pragma once

#include <exception>

// From here on a signal only asks the run to stop (see stopIfInterrupted).
void stopBetweenTrees() noexcept;

// From the signal handler: true when this is the first request of a run that
// stops between trees, false when the process must end at once.
bool requestStop() noexcept;
bool stopRequested() noexcept;

// Thrown between trees once a stop is requested.
class Interrupted : public std::exception {
public:
    const char* what() const noexcept override { return "the run was interrupted"; }
};

void stopIfInterrupted();
