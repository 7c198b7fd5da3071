// What ends a run becomes its one error line through the run's diagnostics,
// whatever was thrown: a failure of the input, a lack of memory, or any
// other exception (a fault of the program), which once reached
// std::terminate.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "base/Failure.h"
#include "cli/execute_request.h"

namespace {

class RecordedDiagnostics : public Diagnostics {
public:
    void warning(const std::string& message) override { lines.push_back("WARNING: " + message); }
    void error(const std::string& message) override { lines.push_back("ERROR: " + message); }

    std::vector<std::string> lines;
};

TEST(RunReportingFailures, EveryThrownKindIsOneErrorLineAndStatusOne)
{
    struct Row {
        const char* name;
        std::function<int()> body;
        int status;
        std::vector<std::string> lines;
        std::string out;
    };
    const std::vector<Row> rows = {
        {"success", [] { return 3; }, 3, {}, ""},
        {"failure", []() -> int { fail("bad input"); }, 1, {"ERROR: bad input"}, ""},
        {"internal guard", []() -> int { failOnStdout("guard text"); }, 1, {}, "guard text\n"},
        {"out of memory", []() -> int { throw std::bad_alloc(); }, 1, {"ERROR: out of memory"}, ""},
        {"other exception", []() -> int { throw std::out_of_range("vector index 7"); }, 1,
         {"ERROR: internal error: vector index 7"}, ""},
        {"warning then failure",
         []() -> int {
             warn("odd");
             fail("bad");
         },
         1, {"WARNING: odd", "ERROR: bad"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordedDiagnostics diagnostics;
        std::istringstream in;
        std::ostringstream out;
        RunStreams streams{in, out, diagnostics};
        EXPECT_EQ(runReportingFailures(streams, row.body), row.status);
        EXPECT_EQ(diagnostics.lines, row.lines);
        EXPECT_EQ(out.str(), row.out);
    }
}

}  // namespace
