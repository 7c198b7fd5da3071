// A fingerprint of what decides a run's reconciliations: its trees as read
// and mapped, and the settings that change a result. Shards of one run and
// their merge agree on it; shards of another input or other settings do not.
#pragma once

#include <string>

#include "base/RunSettings.h"
#include "tree/TreeSet.h"

// 32 hexadecimal digits. The trees must be read, their leaves mapped and
// none of them rerooted yet.
std::string runFingerprint(const TreeSet& trees, const RunSettings& settings, unsigned int seed);
