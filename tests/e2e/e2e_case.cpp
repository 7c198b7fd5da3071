/*
 * Runs one table row against the real binary and reports what differs. expectCase makes a
 * temporary directory, puts its path into the texts of the row, writes the input files, runs the
 * program, and then compares exit state, both streams and the output file before it removes the
 * directory. Unequal texts go through describeDifference, which splits them into lines and shows
 * the first mismatch ahead of both whole texts.
 */
#include "e2e/e2e_case.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "e2e/run_binary.h"

namespace {

std::string substitute(std::string text, const std::string& dir)
{
    const std::string marker = "@DIR@";
    // The search resumes behind the inserted path, so a path that itself contained the marker is
    // not expanded again and the loop ends.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + dir.size()))
        text.replace(at, marker.size(), dir);
    return text;
}

void writeFile(const std::string& path, const std::string& text)
{
    // The unnamed stream is closed at the end of the statement, so the text is written out before
    // the program starts.
    std::ofstream(path, std::ios::binary) << text;
}

// A line with its line end and control characters spelled out.
std::string visible(const std::string& line)
{
    std::string shown;
    // Unsigned, because a byte from 0x80 up could otherwise be negative, count as below 32 and be
    // escaped; such bytes pass unchanged, while byte 1 becomes \x01.
    for (unsigned char ch : line) {
        if (ch == '\n') shown += "\\n";
        else if (ch == '\t') shown += "\\t";
        else if (ch == '\r') shown += "\\r";
        else if (ch < 32 || ch == 127) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", ch);
            shown += code;
        } else shown += static_cast<char>(ch);
    }
    return shown;
}

// Each line keeps its line end: "a\nb" gives "a\n" and "b", so a missing final line end counts as
// a difference. Empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

void expectText(const char* what, const std::string& expected, const std::string& actual)
{
    if (expected != actual) ADD_FAILURE() << what << " differs:\n" << describeDifference(expected, actual);
}

}  // namespace

std::string describeDifference(const std::string& expected, const std::string& actual)
{
    const std::vector<std::string> want = linesOf(expected), got = linesOf(actual);
    size_t line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
    // When one text is the beginning of the other, line equals the size of the shorter one, which
    // has no line to quote there.
    auto lineOrEnd = [line](const std::vector<std::string>& lines) {
        if (line >= lines.size()) return std::string("(end of text)");
        std::string quoted(1, '"');
        quoted += visible(lines[line]);
        quoted += '"';
        return quoted;
    };
    std::ostringstream message;
    message << "  first difference in line " << line + 1 << "\n"
            << "  expected: " << lineOrEnd(want) << "\n"
            << "  actual:   " << lineOrEnd(got) << "\n"
            << "  whole expected text:\n";
    for (const std::string& each : want) message << "    " << visible(each) << "\n";
    message << "  whole actual text:\n";
    for (const std::string& each : got) message << "    " << visible(each) << "\n";
    return message.str();
}

std::string withElapsedZero(const std::string& out)
{
    static const std::regex timeLine("\ntime: [0-9dhms ]+\n$");
    return std::regex_replace(out, timeLine, "\ntime: 0s\n");
}

void expectCase(const EndToEndCase& testCase)
{
    const std::string dir = makeTempDir();
    // Ends the function here; with an empty dir the paths below would lie in the root directory.
    ASSERT_FALSE(dir.empty()) << "no temporary directory";
    const std::string inPath = dir + "/in.txt", outPath = dir + "/out.txt";
    if (testCase.inputFile) writeFile(inPath, substitute(*testCase.inputFile, dir));
    if (testCase.outputBefore) writeFile(outPath, substitute(*testCase.outputBefore, dir));

    std::vector<std::string> args;
    for (const std::string& arg : testCase.args) args.push_back(substitute(arg, dir));
    const RunResult result = runDtlrec(args, substitute(testCase.input, dir), testCase.programName);

    EXPECT_EQ(result.signal, 0) << "ended by a signal";
    EXPECT_EQ(result.status, testCase.status) << "exit status";
    // Only the actual output is normalised, so a row that expects the closing time line must spell
    // it "time: 0s".
    expectText("standard output", substitute(testCase.out, dir), withElapsedZero(result.out));
    expectText("error stream", substitute(testCase.err, dir), result.err);
    const bool outputExists = std::filesystem::exists(outPath);
    if (testCase.outputFile) {
        EXPECT_TRUE(outputExists) << "output file " << outPath << " was not created";
        if (outputExists) expectText("output file", substitute(*testCase.outputFile, dir), readFile(outPath));
    } else {
        EXPECT_FALSE(outputExists) << "output file " << outPath << " should not exist";
    }
    // Reached after a mismatch too, since the checks since the directory was made do not return
    // early.
    std::filesystem::remove_all(dir);
}

std::string caseName(const testing::TestParamInfo<EndToEndCase>& info) { return info.param.name; }

void PrintTo(const EndToEndCase& testCase, std::ostream* os) { *os << testCase.name; }
