// The per-family computations on hand-made reconciliations: the orthogroups
// at every species node, the history on every branch and its balance, the
// relation of every pair of genes with the share of its event, and the NHX
// line of a tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/orthogroups.h"
#include "output/orthology.h"
#include "output/output_writers.h"
#include "output/outputs_hand_made.h"
#include "output/species_history.h"

namespace {

const std::string kFourSpecies = "(((A,B)AB,C)ABC,D)R;\n";

HandMadeNode leafIn(const std::string& species) { return {LeafEvent, species}; }
HandMadeNode event(EventKind kind, const std::string& species) { return {kind, species}; }

struct HistoryCase {
    const char* name;
    std::string input;
    std::map<std::string, HandMadeNode> nodes;
    std::vector<std::string> groups;   // "species:gene,gene", in the order they come
    std::vector<std::string> history;  // "species:copies_in,originations,...,copies_out" for non-empty branches
};

const HistoryCase kHistoryCases[] = {
    // The lineage to a1 passes ABC and AB by a speciation and a loss: one copy
    // there, none at the lost B and C.
    {"SpeciationAndLosses", kFourSpecies + "(a1,d1);",
     {{"a1", leafIn("A")}, {"d1", leafIn("D")}, {"m1", event(SpeciationEvent, "R")}},
     {"R:a1,d1", "ABC:a1", "AB:a1", "A:a1", "D:d1"},
     {"R:1,1,0,0,0,0,1,1", "ABC:1,0,0,0,0,0,0,1", "AB:1,0,0,0,0,0,0,1", "A:1,0,0,0,0,0,0,1", "B:1,0,0,0,0,1,0,0",
      "C:1,0,0,0,0,1,0,0", "D:1,0,0,0,0,0,0,1"}},
    // c1 reaches C by a transfer from A, below ABC: it is in no group at ABC,
    // and in a group of its own at C. The family starts below R: no group there.
    {"TransferIntoABranchBelow", kFourSpecies + "(((a1,c1),b1),c2);",
     {{"a1", leafIn("A")}, {"c1", leafIn("C")}, {"b1", leafIn("B")}, {"c2", leafIn("C")},
      {"m3", {TransferEvent, "A", 1}}, {"m2", event(SpeciationEvent, "AB")}, {"m1", event(SpeciationEvent, "ABC")}},
     {"ABC:a1,b1,c2", "AB:a1,b1", "A:a1", "B:b1", "C:c1", "C:c2"},
     {"ABC:1,1,0,0,0,0,1,1", "AB:1,0,0,0,0,0,1,1", "A:1,0,0,1,0,0,0,1", "B:1,0,0,0,0,0,0,1",
      "C:1,0,0,0,1,0,0,2"}},
    // Both copies of a duplication pass AB by a speciation and a loss.
    {"DuplicationAboveLosses", kFourSpecies + "(a1,a2);",
     {{"a1", leafIn("A")}, {"a2", leafIn("A")}, {"m1", event(DuplicationEvent, "ABC")}},
     {"ABC:a1", "ABC:a2", "AB:a1", "AB:a2", "A:a1", "A:a2"},
     {"ABC:1,1,1,0,0,0,0,2", "AB:2,0,0,0,0,0,0,2", "A:2,0,0,0,0,0,0,2", "B:2,0,0,0,0,2,0,0",
      "C:2,0,0,0,0,2,0,0"}},
};

class FamilyHistories : public testing::TestWithParam<HistoryCase> {};

TEST_P(FamilyHistories, GroupsAndBranchHistories)
{
    const HistoryCase& c = GetParam();
    HandMade made(c.input, c.nodes);
    const OutputSpecies& species = *made.species;

    std::vector<std::string> groups;
    for (const Orthogroup& group : familyOrthogroups(made.tree, made.layout, species)) {
        std::string text = species.names[group.species] + ":";
        for (size_t k = 0; k < group.genes.size(); ++k)
            text += (k ? "," : "") + made.tree.nodes[group.genes[k]].gene->name();
        groups.push_back(text);
    }
    // By species node in the tree's order: compare as the species order gives them.
    std::vector<std::string> expectedGroups;
    for (int s = 0; s < species.size(); ++s)
        for (const std::string& group : c.groups)
            if (group.substr(0, group.find(':')) == species.names[s]) expectedGroups.push_back(group);
    EXPECT_EQ(groups, expectedGroups);

    const std::vector<BranchHistory> history = familyHistory(made.tree, made.layout, species);
    std::vector<std::string> rows, expectedRows;
    for (int s = 0; s < species.size(); ++s) {
        const BranchHistory& h = history[s];
        EXPECT_EQ(h.copiesOut, h.copiesIn + h.duplications + h.transfersIn - h.losses) << species.names[s];
        if (h.empty()) continue;
        std::string row = species.names[s] + ":";
        for (const long long v : {h.copiesIn, h.originations, h.duplications, h.transfersOut, h.transfersIn,
                                  h.losses, h.speciations, h.copiesOut})
            row += std::to_string(v) + ",";
        row.pop_back();
        rows.push_back(row);
        for (const std::string& expected : c.history)
            if (expected.substr(0, expected.find(':')) == species.names[s]) expectedRows.push_back(expected);
    }
    EXPECT_EQ(rows, expectedRows);
    EXPECT_EQ(expectedRows.size(), c.history.size()) << "an expected branch has no row";
}

INSTANTIATE_TEST_SUITE_P(Cases, FamilyHistories, testing::ValuesIn(kHistoryCases),
                         [](const testing::TestParamInfo<HistoryCase>& info) { return info.param.name; });

TEST(GenePairs, EveryPairOnceWithItsLastCommonAncestor)
{
    const HistoryCase& c = kHistoryCases[1];
    HandMade made(c.input, c.nodes);
    std::vector<std::string> pairs;
    forEachGenePair(made.tree, made.layout, [&](int a, int b, int lca) {
        pairs.push_back(made.tree.nodes[a].gene->name() + "-" + made.tree.nodes[b].gene->name() + ":" +
                        relationOf(made.tree.nodes[lca].event));
    });
    EXPECT_EQ(pairs, (std::vector<std::string>{"a1-c1:xenologs", "a1-b1:orthologs", "c1-b1:orthologs",
                                               "a1-c2:orthologs", "c1-c2:orthologs", "b1-c2:orthologs"}));
}

// The share of a node's own kind of event sums its events of that kind at
// every species, exactly: 1/3 + 1/3 is not rounded twice.
TEST(GenePairs, ShareOfTheKindOverAllSpecies)
{
    HandMade made(kFourSpecies + "((a1,b1),d1);", {{"a1", leafIn("A")}, {"b1", leafIn("B")}, {"d1", leafIn("D")},
                                                   {"m2", event(SpeciationEvent, "AB")},
                                                   {"m1", event(SpeciationEvent, "R")}});
    GeneNode* m1 = made.tree.nodes.back().gene;
    GeneNode* m2 = made.tree.nodes[2].gene;
    ReconciliationSpace space;
    space.count = "3";
    space.supports = {{m2, SpeciationEvent, made.speciesAt("AB"), -1, "3", 1},
                      {m1, SpeciationEvent, made.speciesAt("R"), -1, "1", 1.0 / 3},
                      {m1, SpeciationEvent, made.speciesAt("ABC"), -1, "1", 1.0 / 3},
                      {m1, DuplicationEvent, made.speciesAt("R"), -1, "1", 1.0 / 3}};
    made.tree.space = space;
    const std::vector<double> shares = eventKindShares(made.tree);
    EXPECT_EQ(shares, (std::vector<double>{0, 0, 1, 0, 2.0 / 3}));
}

TEST(NhxLine, LengthsLabelsAndTags)
{
    for (const bool optimallyRooted : {false, true}) {
        SCOPED_TRACE(optimallyRooted);
        HandMade made(kFourSpecies + "(((a1:1,c1:2)s:3,'b 1':4):5,c2:6);",
                      {{"a1", leafIn("A")}, {"c1", leafIn("C")}, {"b 1", leafIn("B")}, {"c2", leafIn("C")},
                       {"m3", {TransferEvent, "A", 1}}, {"m2", event(SpeciationEvent, "AB")},
                       {"m1", event(SpeciationEvent, "ABC")}},
                      1, optimallyRooted);
        const RunSettings settings;
        OutputTallies tallies(*made.species);
        const OutputWriterPtr writer = makeNhxOutput(OutputContext{*made.species, settings}, tallies);
        TextOutput out;
        writer->add(made.tree, made.layout, out);
        // The root's edge of an optimally rooted tree, held by its two children, is split in halves.
        const std::string left = optimallyRooted ? "5.5" : "5", right = optimallyRooted ? "5.5" : "6";
        EXPECT_EQ(out.text, "(((a1:1[&&NHX:S=A:D=N:H=N:B=1],c1:2[&&NHX:S=C:D=N:H=N:B=2])s:3"
                            "[&&NHX:ND=m3:S=A:D=N:H=Y@A@C:B=3],'b 1':4[&&NHX:S=B:D=N:H=N:B=4]):" +
                                left + "[&&NHX:ND=m2:S=AB:D=N:H=N:B=" + left + "],c2:" + right +
                                "[&&NHX:S=C:D=N:H=N:B=" + right + "])[&&NHX:ND=m1:S=ABC:D=N:H=N:B=0];\n");
    }
}

}  // namespace
