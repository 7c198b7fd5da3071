// The machine-readable outputs of a run besides its report: a recPhyloXML
// document, the tables of events and transfers, the counts per species and
// a picture of them. Each tree is formatted as it arrives and written out in
// large blocks; the counts and the picture are written at the end.
#pragma once

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "base/RunSettings.h"
#include "output/OutputFileNames.h"
#include "output/OutputSpecies.h"
#include "output/PostOrderLayout.h"
#include "output/RecPhyloXmlWriter.h"
#include "reconcile/TreeReconciliation.h"
#include "output/SpeciesCounts.h"
#include "output/TextOutput.h"
#include "output/OutputWriter.h"
#include "output/html/HtmlReport.h"
#include "output/svg/FamilyChoice.h"
#include "output/svg/SvgPicture.h"

// What the page and the folder of pictures are asked to show.
struct PageRequest {
    FamilyChoice svgFamilies;                                   // --svg-families, all by default
    FamilyChoice htmlFamilies = FamilyChoice::costliestOf(50);  // --html-families
    RecordLines record;  // the command line, the seed and the inputs, for the page
};

class ReconciliationOutputs {
public:
    // Creates or empties the named files in the order of the members of
    // names; one that cannot be created ends the run with the output-file error.
    // In a families run the tables have a family column and the document
    // names the families (see RecPhyloXmlWriter).
    explicit ReconciliationOutputs(const OutputFileNames& names, bool familiesRun = false, PageRequest pages = {});

    bool any() const;
    bool drawsPicture() const { return svg.wanted(); }
    // Once the trees are read: the start of every file that has one.
    void start(const SpeciesTree& tree, const RunSettings& settings);
    void add(const TreeReconciliation& tree);
    // A gene tree that was not reconciled: a row of the family table only.
    void addSkipped(const GeneTree& tree, int number, const std::string& reason);
    // After the last tree: the end of the document and the counts.
    void finish();
    // When the run ends with a failure: every file keeps the trees added so
    // far, the document is closed with a comment saying so, and the picture
    // stays empty. Files not started stay empty.
    void finishEarly();
    // Closes the files; a write that failed on the way ends the run with an error.
    void close();

private:
    struct File {
        File(const std::optional<std::string>& name, const char* content);
        bool wanted() const { return stream.is_open(); }

        std::string name;
        const char* content;  // what the file holds, for the error message
        std::ofstream stream;
        // Written in blocks: a write per tree would cost a system call per
        // tree and file, and a tree's rows may be many.
        TextOutput out{&stream};
    };

    File xml, events, transfers, speciesCounts, svg, familyTable, support, samples, median, html;
    std::optional<std::string> svgDir;
    PageRequest pages;
    // The outputs written through the common interface of a writer.
    std::unique_ptr<OutputWriter> htmlWriter, svgFolder;
    std::unique_ptr<OutputContext> context;
    TextOutput noFile{nullptr};
    bool familiesRun;
    bool countColumn;  // the family table's count of optimal reconciliations
    std::unique_ptr<OutputSpecies> species;
    std::unique_ptr<RecPhyloXmlWriter> xmlWriter;
    std::unique_ptr<SpeciesCounts> counts;  // for the table and for the picture
    std::unique_ptr<SvgPicture> picture;
    PostOrderLayout layout;
};
