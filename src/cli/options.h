// The options of the command line turned into the run's settings. Each
// function looks its options up in the option table in a fixed order, so a
// bad value is reported where the program has always reported it.
#pragma once

#include "base/RunSettings.h"
#include "cli/OptionTable.h"
#include "output/OutputFileNames.h"

// The flags -q and -s, the costs and transfer-cost type, the number of
// threads, the recipient rule and the leaf mapping. Throws a Failure on a bad
// value.
RunSettings readRunSettings(OptionTable& options);

// The files of the machine-readable outputs.
OutputFileNames readOutputFileNames(OptionTable& options);

// Ends the run with the error for an option's bad value.
[[noreturn]] void invalidValue(const Argument& argument);

// What the run tells of the optimal reconciliations: the files' options, the
// number of samples (--sample, with --sample-file) and the run's seed.
SpaceRequest readSpaceRequest(OptionTable& options, const OutputFileNames& names, uint32_t seed);

// How polytomies are resolved (--polytomies, --polytomy-limit): optimally by
// default where optimalByDefault.
PolytomyRule readPolytomyRule(OptionTable& options, bool optimalByDefault);

// True when the short or, only in its absence, the long form is present.
bool flag(OptionTable& options, const char* shortForm, const char* longForm);

// The value of the short form when present, else of the long form; both are
// looked up.
bool fileName(OptionTable& options, const char* shortForm, const char* longForm, std::string& name);
// Whether the option word is given, with its file name in name; fails when
// the word has no value (it ends the command line or another option follows).
bool namedFile(OptionTable& options, const char* word, std::string& name);
