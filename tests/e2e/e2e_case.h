// End-to-end cases as data: one row holds a command line, its standard input
// and everything the run must produce, compared byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// In args, the expected texts and the files below, "@DIR@" stands for a fresh
// empty directory made for the case (and removed after it).
struct EndToEndCase {
    std::string name{};  // test name: letters, digits and underscores
    std::vector<std::string> args{};
    std::string input{};  // standard input
    std::string out{};    // expected standard output
    std::string err{};    // expected error stream
    int status = 0;     // expected exit status
    // Expected contents of @DIR@/out.txt after the run; when absent, the file must not exist.
    std::optional<std::string> outputFile{};
    // Written to @DIR@/in.txt before the run, when given.
    std::optional<std::string> inputFile{};
    // Written to @DIR@/out.txt before the run, when given.
    std::optional<std::string> outputBefore{};
    std::string programName = "dtlrec";
};

// Runs the case and reports every field that differs.
void expectCase(const EndToEndCase& testCase);

// What differs between two texts, as a message: the first differing line of
// each with its line number, line ends and control characters made visible.
std::string describeDifference(const std::string& expected, const std::string& actual);

// For INSTANTIATE_TEST_SUITE_P: names each test after its row.
std::string caseName(const testing::TestParamInfo<EndToEndCase>& info);
void PrintTo(const EndToEndCase& testCase, std::ostream* os);

// A parameterised suite over rows: derive a fixture per table, e.g.
//   class DriverCases : public EndToEndTest {};
//   TEST_P(DriverCases, Run) { expectCase(GetParam()); }
class EndToEndTest : public testing::TestWithParam<EndToEndCase> {};

// The run is timed in whole wall-clock seconds, so even a run of a few
// microseconds reads 1s when a second boundary falls inside it; the elapsed
// text at the end of standard output is therefore compared as if it were 0s.
std::string withElapsedZero(const std::string& out);
