/*
 * Reads a species tree and gene trees into one set, then ties the gene leaves to species leaves.
 * readTrees takes everything from one stream, handing over to readGeneSamples when a separate
 * samples input is set, while readFamilies opens one file per family. Both paths settle the
 * polytomies of a gene tree before the observer hears of it. geneTrees and familyMapFiles share
 * the family index, and mappedTrees is the cursor of the mapping. The species tree must be read
 * first, then prepareLeafMapping must run before mapNextTree; createLeafMapping runs both for all
 * trees not yet mapped.
 */
#include "tree/TreeSet.h"

#include <fstream>
#include <ios>
#include <string>

#include "base/Failure.h"
#include "base/escaped_text.h"
#include "io/NewickReader.h"
#include "io/StandardNewickReader.h"
#include "tree/GeneSample.h"
#include "tree/polytomies.h"
#include "tree/weak_branches.h"

namespace {

// The bracket groups before a tree: true for a tree marked "[&R]" or
// unmarked, false for "[&U]"; the last of the two counts and other groups
// are skipped. A group that the input ends in, after a gene tree, and that
// holds a "(" has swallowed the trees after it: the input ends inside a tree.
bool readMarkers(Input& in, bool afterGeneTree)
{
    // Without a marker the tree is rooted. For "[&U][x][&R]" the value goes false, stays false,
    // then turns true.
    bool rooted = true;
    while (true) {
        // Comment handling is off only while a group is being looked for, so that its bracket
        // arrives here as a character. It is on again before the tree itself is read.
        in.commentsEnabled = false;
        std::string group;
        char ch;
        if (in.nextAnyChar(ch)) {
            if (ch == '[') {
                group.push_back('[');
                bool closed = false;
                while (!closed && in.nextChar(ch)) {
                    closed = ch == ']';
                    if (!closed) group += ch;
                }
                // An unclosed group fails only after a gene tree and with a "(" inside it;
                // otherwise it is treated as a group like the others.
                if (!closed && afterGeneTree && group.find('(') != std::string::npos)
                    fail("unexpected end in the tree expression " + in.positionText());
                group += ']';
            } else {
                // The character belongs to the tree, so it goes back for the reader that runs
                // next.
                in.pushBack(ch);
            }
        }
        in.commentsEnabled = true;
        // A group that was read holds at least "[", so an empty one means that the tree or the end
        // of the input has been reached.
        if (group.empty()) return rooted;
        if (group == "[&U]") rooted = false;
        if (group == "[&R]") rooted = true;
    }
}

// The gene trees of one input, in its notation.
struct GeneTreeReader {
    // Both readers work on the same input, and standard picks the one that is used. The references
    // must outlive this object.
    Input& in;
    NewickReader& reader;
    StandardNewickReader& standardReader;
    bool standard, unrootedByDefault;

    // The next tree, rooted or not as marked; null at the end of the input.
    std::unique_ptr<GeneTree> next(bool afterGeneTree)
    {
        ParsedTree parsed;
        bool rooted = true;
        // In the standard notation the reader reports the rooting itself. In the other one the
        // markers stand before the tree and have to be consumed first, and unrootedByDefault has
        // no effect there.
        if (standard) {
            StandardNewickReader::TreeFacts facts;
            if (!standardReader.read(parsed, true, unrootedByDefault, facts)) return nullptr;
            rooted = facts.rooted;
        } else {
            rooted = readMarkers(in, afterGeneTree);
            if (!reader.read(parsed)) return nullptr;
        }
        auto tree = std::make_unique<GeneTree>(std::move(parsed));
        tree->rooted = rooted;
        return tree;
    }
};

}  // namespace

void TreeSet::readTrees(Input& in, RandomSequence& random, std::ostream* progress, TreeReadObserver* observer)
{
    NewickReader reader(in, random);
    StandardNewickReader standardReader(in, random);
    const bool standard = grammar == NewickGrammar::Standard;
    StandardNewickReader::TreeFacts facts;
    ParsedTree species;
    // The species tree is read without asking for markers: readMarkers is not called, and the
    // facts of the standard reader go unused.
    const bool speciesFound =
        standard ? standardReader.read(species, false, false, facts) : reader.read(species);
    if (!speciesFound) fail("missing input for species tree " + in.lastPositionText());
    speciesTree = std::make_unique<SpeciesTree>(std::move(species));
    if (progress) *progress << "input species tree of " << speciesTree->leaves.size() << " taxa\n";
    // The observer hears of the species tree before any gene tree is read, so it can prepare for
    // mapping trees as they arrive.
    if (observer) observer->speciesTreeRead(*this);

    if (geneSamples) {
        readGeneSamples(in, random, progress, observer);
        return;
    }
    GeneTreeReader genes{in, reader, standardReader, standard, genesUnrootedByDefault};
    // The argument is false for the first gene tree only, which lets readMarkers treat an unclosed
    // group at that point more mildly.
    while (std::unique_ptr<GeneTree> tree = genes.next(!geneTrees.empty())) {
        geneTrees.push_back(std::move(tree));
        reportGeneTree(geneTrees.size() - 1, progress);
        // This comes before the observer is told, so that the observer sees the tree with its weak
        // branches contracted and the polytomy limit applied.
        limitPolytomies(*geneTrees.back(), geneTrees.size() - 1);
        if (observer) observer->geneTreeRead(*this, geneTrees.size() - 1);
    }

    if (geneTrees.empty()) fail("missing input for gene trees " + in.lastPositionText());
    if (progress) *progress << geneTrees.size() << " input gene trees total\n";
}

namespace {

// Runs read with the messages of its failures after prefix.
template <class Read>
void failingWith(const std::string& prefix, Read&& read)
{
    // Calls nest, and each layer puts its prefix in front while the channel of the failure is
    // kept. An unreadable stream becomes a Failure too, so callers need to catch one type only.
    try {
        read();
    } catch (const Failure& failure) {
        throw Failure(prefix + failure.message, failure.channel);
    } catch (const std::ios_base::failure& failure) {
        // A file that opens but cannot be read: a folder, a device that fails.
        throw Failure(prefix + "cannot read the file: " + failure.code().message());
    }
}

// A stream that opens but cannot be read (a folder) reads as an empty file.
void openOrFail(std::ifstream& in, const std::string& fileName, const std::string& what,
                const std::string& elsewhere = "")
{
    in.open(fileName);
    if (!in) fail(notFoundText(what, fileName, elsewhere));
}

std::optional<ListedPath> mapFileOf(const FamilyEntry& family)
{
    if (!family.mappingFile) return std::nullopt;
    return ListedPath{*family.mappingFile, family.mappingElsewhere};
}

}  // namespace

void TreeSet::readFamilies(const std::string& speciesFile, const std::vector<FamilyEntry>& families,
                           RandomSequence& random, std::ostream* progress, TreeReadObserver* observer)
{
    {
        std::ifstream file;
        openOrFail(file, speciesFile, "species file");
        Input in(file);
        StandardNewickReader reader(in, random);
        StandardNewickReader::TreeFacts facts;
        ParsedTree species;
        failingWith("species file " + speciesFile + ": ", [&] {
            if (!reader.read(species, false, false, facts)) fail("no tree in the file");
            // The second read is there to prove that the file ends after the first tree; its
            // result is never kept.
            ParsedTree more;
            if (reader.read(more, false, false, facts)) fail("more than one tree in the file");
        });
        speciesTree = std::make_unique<SpeciesTree>(std::move(species));
    }
    // Species trees of families sets often carry substitution units, read here as if they were dates.
    if (lengthsAreTimes && !speciesTree->leavesAtOneDistance())
        warn("the leaves of the species tree are not all at one distance from its root, yet its branch lengths are "
             "read as times that decide which species may receive a transfer; --recipients incomparable ignores "
             "them");
    if (progress) *progress << "input species tree of " << speciesTree->leaves.size() << " taxa\n";
    if (observer) observer->speciesTreeRead(*this);

    for (const FamilyEntry& family : families) {
        std::unique_ptr<GeneTree> tree;
        std::string reason;
        // Opening is inside the try as well, so with keepGoing a missing file skips the family
        // just as a malformed tree does.
        try {
            std::ifstream file;
            openOrFail(file, family.geneTreeFile, "gene tree file", family.geneTreeElsewhere);
            failingWith("file " + family.geneTreeFile + ": ", [&] { tree = readFamilyFile(file, family, random); });
        } catch (const Failure& failure) {
            // The outer prefix of two. An empty file g of family F ends the run with "family F:
            // file g: no tree in the file".
            if (!keepGoing) throw Failure("family " + family.name + ": " + failure.message, failure.channel);
            reason = failure.message;
        }
        // Pushed for skipped families too. Each family adds one entry here and one to geneTrees,
        // and mapNextTree relies on both having the same index.
        familyMapFiles.push_back(mapFileOf(family));
        if (!reason.empty()) {
            // The placeholder holds the family's position. It carries the reason, which keeps it
            // out of the size reports and the leaf mapping, but the observer is still told of it
            // and the total counts it.
            geneTrees.push_back(std::make_unique<GeneTree>());
            geneTrees.back()->family = family.name;
            geneTrees.back()->rooted = false;
            geneTrees.back()->skipReason = reason;
            if (observer) observer->geneTreeRead(*this, geneTrees.size() - 1);
            continue;
        }
        // The polytomies were already settled in readFamilyFile, so limitPolytomies is not called
        // again here.
        geneTrees.push_back(std::move(tree));
        reportGeneTree(geneTrees.size() - 1, progress);
        if (observer) observer->geneTreeRead(*this, geneTrees.size() - 1);
    }
    if (progress) *progress << geneTrees.size() << " input gene trees total\n";
}

std::string TreeSet::unmappedLeafText(const GeneTree& tree, const std::string& leaf, const std::string* ownMap) const
{
    // A family's own map wins over the map file of the rule, in the same order as mapNextTree
    // looks leaves up, so the message names the file that was really searched.
    const std::string* mapFile = ownMap ? ownMap : mapping.mapFile ? &*mapping.mapFile : nullptr;
    std::string shown(1, '"');
    shown.append(escapedControls(leaf)).push_back('"');
    if (mapFile) return "gene leaf " + shown + " has no species in map file " + *mapFile;
    const bool byName = !mapping.prefixSeparator && !mapping.suffixSeparator;
    bool anyNamesSpecies = false;
    // Looks at the whole tree, not just the failing leaf: if even one leaf names a species, the
    // names follow the plain rule and this leaf alone is at fault.
    for (const GeneNode* other : tree.leaves) anyNamesSpecies |= speciesNamed(*speciesLeaves, other->name()) != nullptr;
    // The advice on separators and map files fits only a family tree matched by plain names in
    // which no leaf matches.
    if (byName && !tree.family.empty() && !anyNamesSpecies)
        return "no gene leaf is named as a species leaf (the first is " + shown +
               "); give the species in the names with --sep or --sep-end, or a map file with a line \"mapping = FILE\" "
               "in the family";
    return "species " + shown + " is not covered in the species tree";
}

std::string TreeSet::familyPrefix(size_t i) const
{
    const std::string& family = geneTrees[i]->family;
    return family.empty() ? std::string() : "family " + family + ": ";
}

// Unlike familyPrefix this is never empty: without a family, index 2 gives "gene tree 3: ". The
// family has to be set on the tree before this is called.
std::string TreeSet::messagePrefix(const GeneTree& tree, size_t i)
{
    return tree.family.empty() ? "gene tree " + std::to_string(i + 1) + ": " : "family " + tree.family + ": ";
}

void TreeSet::limitPolytomies(GeneTree& tree, size_t i) { settlePolytomies(tree, messagePrefix(tree, i)); }

void TreeSet::settlePolytomies(GeneTree& tree, const std::string& prefix)
{
    // Without the optimal rule the random resolutions from reading stand, and neither contraction
    // nor limit applies.
    if (!polytomies.optimal) return;
    // Empty means that no contraction was asked for, which differs from a contraction that found
    // no weak branch.
    std::optional<std::vector<InnerBranch>> contracted;
    if (polytomies.collapseBelow) contracted = contractWeakBranches(tree, *polytomies.collapseBelow, prefix);
    // The limit has to follow the contraction, since contracting a branch adds children to the
    // node above it. The contracted branches are settled last, once it is known which polytomies
    // keep their random resolution.
    keepRandomAbove(tree, polytomies.limit, prefix);
    if (contracted) tree.collapsedBranches = settleContracted(*contracted);
}

std::unique_ptr<GeneTree> TreeSet::readFamilyFile(std::istream& file, const FamilyEntry& family, RandomSequence& random)
{
    Input in(file);
    StandardNewickReader reader(in, random);
    reader.warningPrefix = "family " + family.name + ": ";
    ParsedTree parsed;
    StandardNewickReader::TreeFacts facts;
    if (!reader.read(parsed, true, true, facts)) fail("no tree in the file");
    auto first = std::make_unique<GeneTree>(std::move(parsed));
    // Taken before the loop below, whose reads overwrite facts.
    first->rooted = facts.rooted;
    first->family = family.name;
    std::vector<std::unique_ptr<GeneTree>> others;
    ParsedTree more;
    while (reader.read(more, true, true, facts)) {
        // A second tree is accepted only when amalgamating; otherwise it fails the whole family.
        if (!amalgamate) fail("more than one tree in the file");
        others.push_back(std::make_unique<GeneTree>(std::move(more)));
        others.back()->rooted = facts.rooted;
        // The tree was moved from, so the next read starts from a fresh one.
        more = ParsedTree();
    }
    // The tree is not in geneTrees yet; the current size is the index the caller will give it. The
    // family is already set, as the message prefix needs it.
    limitPolytomies(*first, geneTrees.size());
    if (amalgamate) keepSample(*first, geneTrees.size(), std::move(others));
    return first;
}

void TreeSet::keepSample(GeneTree& first, size_t i, std::vector<std::unique_ptr<GeneTree>> others)
{
    // The callers have settled first already, so only the others remain. Their numbers start at 2
    // because first is tree 1: others[0] of family F warns after "family F: tree 2: ".
    for (size_t k = 0; k < others.size(); ++k)
        settlePolytomies(*others[k], messagePrefix(first, i) + "tree " + std::to_string(k + 2) + ": ");
    // The labels count from 0 with first included, so 0 gives "tree 1" and 1 gives "tree 2",
    // matching the warnings above.
    first.sample = sampleOf(first, others, polytomies.optimal, [](size_t k) { return "tree " + std::to_string(k + 1); });
}

void TreeSet::readGeneSamples(Input& in, RandomSequence& random, std::ostream* progress, TreeReadObserver* observer)
{
    NewickReader reader(in, random);
    StandardNewickReader standardReader(in, random);
    const bool standard = grammar == NewickGrammar::Standard;
    // Tries to read one more tree after the species tree, with the gene tree rules; finding one is
    // an error, since gene trees would then come from two places.
    if (GeneTreeReader{in, reader, standardReader, standard, genesUnrootedByDefault}.next(false))
        fail("with --gene-samples the input holds the species tree alone: its gene trees are those of the file " +
             geneSamplesName);
    NewickReader sampleReader(*geneSamples, random);
    StandardNewickReader standardSampleReader(*geneSamples, random);
    GeneTreeReader genes{*geneSamples, sampleReader, standardSampleReader, standard, genesUnrootedByDefault};
    std::vector<std::unique_ptr<GeneTree>> others;
    failingWith("gene samples file " + geneSamplesName + ": ", [&] {
        std::unique_ptr<GeneTree> first = genes.next(false);
        if (!first) fail("missing input for gene trees " + geneSamples->lastPositionText());
        // Index 0 throughout, as the whole sample becomes a single gene tree.
        limitPolytomies(*first, 0);
        while (std::unique_ptr<GeneTree> tree = genes.next(true)) others.push_back(std::move(tree));
        keepSample(*first, 0, std::move(others));
        // Added only once the sample is complete, so a failure in any of its trees leaves
        // geneTrees as it was.
        geneTrees.push_back(std::move(first));
    });
    reportGeneTree(0, progress);
    if (observer) observer->geneTreeRead(*this, 0);
    if (progress) *progress << geneTrees.size() << " input gene trees total\n";
}

void TreeSet::reportGeneTree(size_t i, std::ostream* progress) const
{
    const GeneTree& tree = *geneTrees[i];
    if (!progress || tree.skipped()) return;
    *progress << (tree.rooted ? "rooted" : "unrooted") << " input gene tree of " << tree.leaves.size() << " taxa";
    // A sample of a single tree is reported like an ordinary gene tree.
    if (tree.sample && tree.sample->trees > 1) *progress << ", a sample of " << tree.sample->trees << " trees";
    *progress << '\n';
}

void TreeSet::createLeafMapping(const LeafMappingRule& rule)
{
    // Does nothing if the preparation was done earlier. The loop ends because mapNextTree either
    // advances mappedTrees by one or throws.
    prepareLeafMapping(rule);
    while (mappedTrees < geneTrees.size()) mapNextTree();
}

void TreeSet::prepareLeafMapping(const LeafMappingRule& rule)
{
    // The index doubles as the mark that preparation is done. It is stored last, so a failure in
    // the index or the map file leaves the set unprepared and a later call starts over.
    if (speciesLeaves) return;
    SpeciesLeafIndex index = indexSpeciesLeaves(speciesTree->leaves);
    // Read only now, since its lines are checked against the species leaves.
    if (rule.mapFile) mapFileLines = readGeneSpeciesMapFile(*rule.mapFile, index);
    mapping = rule;
    speciesLeaves = std::move(index);
}

void TreeSet::mapNextTree()
{
    // Needs prepareLeafMapping to have run and mappedTrees to be below the number of gene trees;
    // neither is checked here.
    const size_t i = mappedTrees;
    if (geneTrees[i]->skipped()) {
        ++mappedTrees;
        return;
    }
    // The size test covers trees from readTrees, for which familyMapFiles stays empty.
    const bool ownMap = i < familyMapFiles.size() && familyMapFiles[i];
    // The empty prefix adds no text; the call serves to turn stream errors of the map file into a
    // Failure.
    failingWith("", [&] {
        GeneSpeciesMap familyLines;
        if (ownMap) {
            const ListedPath& file = *familyMapFiles[i];
            if (!file.elsewhere.empty()) fail(notFoundText("map file", file.path, file.elsewhere));
            familyLines = readGeneSpeciesMapFile(file.path, *speciesLeaves, true);
        }
        // The first rule that applies decides alone: a gene missing from a map file is not tried
        // by separator or by name.
        auto speciesOf = [&](const std::string& gene) {
            if (ownMap) return listedSpecies(familyLines, gene);
            if (mapping.mapFile) return listedSpecies(mapFileLines, gene);
            if (mapping.prefixSeparator) return speciesByPrefix(*speciesLeaves, gene, *mapping.prefixSeparator);
            if (mapping.suffixSeparator) return speciesBySuffix(*speciesLeaves, gene, *mapping.suffixSeparator);
            return speciesNamed(*speciesLeaves, gene);
        };
        for (GeneNode* leaf : geneTrees[i]->leaves) {
            if (leaf->name().empty()) fail("gene tree " + std::to_string(i + 1) + " has a leaf without a name");
            SpeciesNode* found = speciesOf(leaf->name());
            if (!found) fail(unmappedLeafText(*geneTrees[i], leaf->name(), ownMap ? &familyMapFiles[i]->path : nullptr));
            // Leaves are mapped one by one, so a failure further on leaves the earlier ones
            // mapped. The tree stays uncounted, and another call goes through all of its leaves
            // again.
            leaf->primaryMapping = found;
        }
    });
    ++mappedTrees;
}
