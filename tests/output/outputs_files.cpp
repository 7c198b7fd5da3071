/*
 * Runs the binary with its four output options pointed into a fresh temporary directory and holds
 * what it wrote, and checks an XML document against the project's schema. OutputRun does its work
 * in the constructor, so run and files are filled once it returns; the directory stays until the
 * destructor, which lets schemaProblems read xmlPath() while the object lives. Ask
 * schemaCheckUnavailable first, since schemaProblems reports a missing xmllint as a failure too.
 */
#include "output/outputs_files.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace {

const char* const kOptions[] = {"--recphyloxml", "--events", "--transfers", "--species-counts"};

}  // namespace

std::string schemaPath() { return sourceDir() + "/tests/data/recphyloxml/dtlrec-recphyloxml.xsd"; }

OutputRun::OutputRun(const std::vector<std::string>& args, const std::string& input) : dir(makeTempDir())
{
    std::vector<std::string> words = args;
    for (const char* option : kOptions) {
        // option + 2 skips the dashes: "--events" writes to dir/events. xmlPath() and the reads
        // below rely on these names.
        words.push_back(option);
        words.push_back(dir + "/" + (option + 2));
    }
    run = runDtlrec(words, input);
    files.xml = readFile(xmlPath());
    files.events = readFile(dir + "/events");
    files.transfers = readFile(dir + "/transfers");
    files.speciesCounts = readFile(dir + "/species-counts");
}

OutputRun::~OutputRun()
{
    // With an error_code remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

std::string schemaCheckUnavailable()
{
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        return "xmllint is not installed (Debian package libxml2-utils); the schema check is skipped";
    return "";
}

std::string schemaProblems(const std::string& path)
{
    // The schema is part of the project: without it every document fails.
    const std::string schema = schemaPath();
    if (!std::filesystem::exists(schema)) return "no schema at " + schema;
    // popen reads standard output only, so 2>&1 is needed to catch the error messages.
    const std::string command = "xmllint --noout --schema '" + schema + "' '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "cannot start xmllint";
    std::string messages;
    std::array<char, 4096> chunk;
    size_t read;
    while ((read = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) messages.append(chunk.data(), read);
    const int status = pclose(pipe);
    // The exit status decides, not the text: xmllint also prints a line for a valid document.
    // Death by a signal counts as a rejection.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    return messages.empty() ? "xmllint failed" : messages;
}
