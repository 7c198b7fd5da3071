/*
 * Writes one SVG file for each chosen family into a folder, as each tree is added. Every tree's
 * label is recorded, drawn or not, so that finish can warn about requested names that no tree had.
 * File names are derived from the labels and kept distinct within the run.
 */
#include "output/svg/SvgFolderWriter.h"

#include <cctype>
#include <fstream>

#include "base/Failure.h"
#include "output/family_table.h"
#include "output/output_writers.h"
#include "output/svg/SvgPicture.h"

// Keeps at most 200 bytes and replaces all but letters, digits, dot, hyphen and underscore: "a/b
// c" becomes "a_b_c". An empty name or one with a leading dot gets an underscore in front, so ".x"
// becomes "_.x".
std::string safeFileName(const std::string& name)
{
    std::string safe;
    for (const char c : name.substr(0, 200)) {
        const unsigned char byte = static_cast<unsigned char>(c);
        safe += std::isalnum(byte) || c == '.' || c == '-' || c == '_' ? c : '_';
    }
    if (safe.empty() || safe[0] == '.') safe.insert(0, 1, '_');
    return safe;
}

SvgFolderWriter::SvgFolderWriter(const OutputContext& context, std::string folderName, FamilyChoice choice)
    : species(context.species), folder(std::move(folderName)), choice(std::move(choice)), noCounts(context.species)
{
}

std::string SvgFolderWriter::fileName(const std::string& label)
{
    // Two names that differ only in unsafe bytes or in case get -2, -3, ...
    const std::string safe = safeFileName(label);
    std::string name = safe;
    // The lower-case key is what must be unique, since some file systems ignore case: "Abc" then
    // "abc" give Abc.svg and abc-2.svg. Each numbered name is checked as well, in case a family
    // already took it.
    for (int copy = 2;; ++copy) {
        std::string key = name;
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (taken.emplace(key, 1).second) break;
        name = safe + '-' + std::to_string(copy);
    }
    return folder + "/" + name + ".svg";
}

void SvgFolderWriter::add(const TreeReconciliation& tree, const PostOrderLayout&, TextOutput&)
{
    // Recorded before the choice is tested, as unmet needs the labels and the number of all trees.
    labels.push_back(familyLabel(*tree.tree, tree.number));
    if (!choice.takes(tree)) return;
    const SvgPicture picture(species, std::make_unique<SvgGeneTree>(tree));
    std::string text;
    picture.append(text, noCounts);
    const std::string path = fileName(labels.back());
    std::ofstream file(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file) fail("Output file " + path + " not created");
    file << text;
    // Closed before the test, because buffered text may only fail to reach the disk at this point.
    file.close();
    if (file.fail()) fail("cannot write the picture of " + labels.back() + " to " + path);
}

void SvgFolderWriter::addSkipped(const GeneTree& tree, int number, const std::string&, TextOutput&)
{
    // A skipped tree still counts as known, so naming it brings no warning.
    labels.push_back(familyLabel(tree, number));
}

void SvgFolderWriter::finish(TextOutput&)
{
    for (const std::string& name : choice.unmet(labels)) warn("--svg-families " + name + ": no family of that name");
}

OutputWriterPtr makeSvgFolderOutput(const OutputContext& context, OutputTallies&, const std::string& folder)
{
    // An empty list means all families here; parse would turn it into a choice with no names,
    // which takes no tree.
    const std::string& list = context.settings.svgFamilies;
    return std::make_unique<SvgFolderWriter>(context, folder,
                                             list.empty() ? FamilyChoice{} : FamilyChoice::parse(list));
}
