/*
 * Builds the JSON record of a run by hand, appending to one string from top to bottom. runInfoJson
 * writes the keys in a fixed order and passes texts taken from the run to appendString, which does
 * the quoting and escaping; lists and absent values go through small helpers built on it. Commas
 * are part of the literals: a member after the first of its object brings its own leading comma,
 * so a new member must follow one already written. The text is only returned, not written to a
 * file.
 */
#include "cli/run_info.h"

#include <cstdio>

#include "output/output_kinds.h"

namespace {

void appendString(std::string& out, const std::string& text)
{
    out += '"';
    for (const char ch : text) {
        // Plain char may be signed: without the cast a byte such as 0xC3 would be negative, pass
        // the test below 0x20 and be escaped as a control character.
        const unsigned char byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20) {
            // Six characters and the terminating zero take 7 of the 8 bytes.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += ch;
        }
    }
    out += '"';
}

void appendStrings(std::string& out, const std::vector<std::string>& texts)
{
    out += '[';
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i) out += ", ";
        appendString(out, texts[i]);
    }
    out += ']';
}

// A string, or null when absent.
void appendOptional(std::string& out, const std::optional<std::string>& text)
{
    if (text) appendString(out, *text);
    else out += "null";
}

void appendOptional(std::string& out, const std::optional<char>& ch)
{
    // Naming the string optional gives both branches one type and selects the overload above; a
    // quote used as separator is thus escaped too.
    appendOptional(out, ch ? std::optional<std::string>(std::string(1, *ch)) : std::nullopt);
}

// The command line that repeats the run in one process: the one given, with
// the seed in force added when it came from the clock, and for a merge
// without the shards' folders, so that it is the line of the run the shards
// were cut from.
std::vector<std::string> repeatingCommandLine(const RunInfo& info)
{
    // For example, "dtlrec -i a.txt --merge s1,s2 --seed 7" becomes "dtlrec -i a.txt --seed 7".
    std::vector<std::string> words;
    for (size_t i = 0; i < info.commandLine.size(); ++i) {
        const std::string& word = info.commandLine[i];
        // Word 0 is the program name and is kept whatever it looks like.
        if (i > 0 && (word == "--merge" || word == "--merge-list")) {
            // With the loop's own step this passes over two words; if the option is the last word,
            // the loop simply ends.
            ++i;  // and its value
            continue;
        }
        // rfind from position 0 can match only at the start, so this is a prefix test.
        if (i > 0 && (word.rfind("--merge=", 0) == 0 || word.rfind("--merge-list=", 0) == 0)) continue;
        words.push_back(word);
    }
    if (!info.seedGiven) words.push_back("--seed=" + std::to_string(info.seed));
    return words;
}

// The files of the list of outputs, each in its place (see RunRecordPlace);
// those of the optimal reconciliations are followed by the number of samples.
void appendOutputFiles(std::string& out, const RunInfo& info)
{
    // Kinds and file names are matched by index, so info.outputs.files needs an entry for each
    // kind, in the same order.
    const std::vector<OutputKind>& kinds = outputKinds();
    auto appendFiles = [&](RunRecordPlace place) {
        for (size_t i = 0; i < kinds.size(); ++i) {
            const std::optional<std::string>& name = info.outputs.files[i];
            // An output without a name is written as null, except under WhenNamed, where its key
            // is left out.
            if (kinds[i].recordPlace != place || (place == RunRecordPlace::WhenNamed && !name)) continue;
            out += ",\n    \"";
            // The key is written unescaped, so it must hold no quote, backslash or control
            // character.
            out += kinds[i].recordKey;
            out += "\": ";
            appendOptional(out, name);
        }
    };
    appendFiles(RunRecordPlace::Always);
    // Only in a run that asks for them, so that the record of any other run stays as it was.
    if (info.outputs.exploresSpace()) {
        appendFiles(RunRecordPlace::WhenExploring);
        out += ",\n    \"samples\": " + std::to_string(info.settings.space.samples);
    }
    appendFiles(RunRecordPlace::WhenNamed);
}

}  // namespace

std::string runInfoJson(const RunInfo& info)
{
    const RunSettings& s = info.settings;
    std::string out = "{\n  \"program\": \"dtlrec\",\n  \"version\": ";
    appendString(out, info.version);
    out += ",\n  \"command_line\": ";
    appendStrings(out, info.commandLine);
    out += ",\n  \"repeat_command_line\": ";
    appendStrings(out, repeatingCommandLine(info));
    out += ",\n  \"seed\": " + std::to_string(info.seed);
    out += ",\n  \"seed_from_clock\": ";
    out += info.seedGiven ? "false" : "true";
    out += ",\n  \"settings\": {\n    \"duplication_cost\": " + std::to_string(s.costs.duplication);
    out += ",\n    \"transfer_cost\": " + std::to_string(s.costs.transfer);
    out += ",\n    \"loss_cost\": " + std::to_string(s.costs.loss);
    out += ",\n    \"transfer_cost_type\": " + std::to_string(s.transferCost.type);
    out += ",\n    \"threshold\": " + std::to_string(s.transferCost.threshold);
    out += ",\n    \"additional_transfer_cost\": " + std::to_string(s.transferCost.additional);
    out += ",\n    \"threads\": " + std::to_string(s.threads);
    out += ",\n    \"recipients\": ";
    // The words are those the option --recipients takes.
    out += s.recipients == RecipientRule::Time ? "\"time\"" : "\"incomparable\"";
    out += ",\n    \"map\": ";
    appendOptional(out, s.leafMapping.mapFile);
    out += ",\n    \"sep\": ";
    appendOptional(out, s.leafMapping.prefixSeparator);
    out += ",\n    \"sep_end\": ";
    appendOptional(out, s.leafMapping.suffixSeparator);
    out += ",\n    \"newick\": ";
    out += s.newick == NewickGrammar::Standard ? "\"standard\"" : "\"dtlrec\"";
    out += ",\n    \"keep_going\": ";
    out += s.keepGoing ? "true" : "false";
    out += ",\n    \"quiet\": ";
    out += s.quiet ? "true" : "false";
    out += ",\n    \"summary\": ";
    out += s.summary ? "true" : "false";
    out += "\n  },\n  \"outputs\": {\n    \"report\": ";
    // An empty name means standard output and is recorded as null, not as an empty string.
    appendOptional(out, info.reportFile.empty() ? std::nullopt : std::optional<std::string>(info.reportFile));
    appendOutputFiles(out, info);
    out += "\n  },\n  \"inputs\": {\n";
    // The inputs object has two shapes, chosen by whether a families file is named; keys of one
    // shape do not appear in the other.
    if (info.familiesFile.empty()) {
        out += "    \"input\": ";
        appendOptional(out, info.inputFile.empty() ? std::nullopt : std::optional<std::string>(info.inputFile));
        if (!info.geneSamplesFile.empty()) {
            out += ",\n    \"gene_samples\": ";
            appendString(out, info.geneSamplesFile);
        }
    } else {
        out += "    \"species\": ";
        appendString(out, info.speciesFile);
        out += ",\n    \"families\": ";
        appendString(out, info.familiesFile);
        out += ",\n    \"gene_tree_files\": ";
        appendStrings(out, info.geneTreeFiles);
        out += ",\n    \"map_files\": ";
        appendStrings(out, info.mapFiles);
    }
    out += "\n  },\n  \"families_read\": " + std::to_string(info.treesRead);
    // The counts are unsigned, so treesHandled must not be below treesSkipped. A shard that
    // handles 25 of 100 trees and skips 2 records 100 read, 23 reconciled and 2 skipped.
    out += ",\n  \"families_reconciled\": " + std::to_string(info.treesHandled - info.treesSkipped);
    out += ",\n  \"families_skipped\": " + std::to_string(info.treesSkipped);
    out += ",\n  \"totals\": {\"cost\": " + std::to_string(info.totals[0]) +
           ", \"duplications\": " + std::to_string(info.totals[1]) + ", \"transfers\": " +
           std::to_string(info.totals[2]) + ", \"losses\": " + std::to_string(info.totals[3]) + "}";
    char seconds[32];
    // Rounds to milliseconds: 12.34567 is written as 12.346.
    std::snprintf(seconds, sizeof seconds, "%.3f", info.elapsedSeconds);
    out += ",\n  \"elapsed_seconds\": ";
    out += seconds;
    out += ",\n  \"exit_status\": " + std::to_string(info.exitStatus);
    // The key is present only when a failure ended the run, so its absence is itself information.
    if (info.error) {
        out += ",\n  \"error\": ";
        appendString(out, *info.error);
    }
    out += "\n}\n";
    return out;
}
