#include "output/ReconciliationOutputs.h"

#include "base/Failure.h"
#include "output/event_tables.h"
#include "output/family_table.h"
#include "output/space_tables.h"
#include "output/svg/SvgFolderWriter.h"

ReconciliationOutputs::File::File(const std::optional<std::string>& fileName, const char* content)
    : name(fileName.value_or("")), content(content)
{
    if (!fileName) return;
    stream.open(name, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!stream) fail("Output file " + name + " not created");
}

ReconciliationOutputs::ReconciliationOutputs(const OutputFileNames& names, bool familiesRun, PageRequest pages)
    : xml(names.recPhyloXml, "the recPhyloXML document"),
      events(names.events, "the events table"),
      transfers(names.transfers, "the transfers table"),
      speciesCounts(names.speciesCounts, "the species counts"),
      svg(names.svg, "the picture"),
      familyTable(names.familyTable, "the family table"),
      support(names.support, "the event supports"),
      samples(names.samples, "the samples"),
      median(names.median, "the median"),
      html(names.html, "the page"),
      svgDir(names.svgDir),
      pages(std::move(pages)),
      familiesRun(familiesRun),
      countColumn(names.exploresSpace())
{
}

bool ReconciliationOutputs::any() const
{
    return xml.wanted() || events.wanted() || transfers.wanted() || speciesCounts.wanted() || svg.wanted() ||
           familyTable.wanted() || support.wanted() || samples.wanted() || median.wanted() || html.wanted() ||
           svgDir.has_value();
}

void ReconciliationOutputs::start(const SpeciesTree& tree, const RunSettings& settings)
{
    species = std::make_unique<OutputSpecies>(tree);
    if (!species->sharedNames.empty()) {
        std::string list;
        for (const std::string& name : species->sharedNames) list += (list.empty() ? "\"" : ", \"") + name + "\"";
        warn("several species nodes are named " + list +
             "; the output files call the second of them NAME#2, the third NAME#3, and so on");
    }
    if (xml.wanted()) {
        xmlWriter = std::make_unique<RecPhyloXmlWriter>(*species, familiesRun);
        xmlWriter->appendStart(xml.out.text);
    }
    if (events.wanted()) events.out.text = familiesRun ? withFamilyColumn(kEventsHeader) : kEventsHeader;
    if (transfers.wanted()) transfers.out.text = familiesRun ? withFamilyColumn(kTransfersHeader) : kTransfersHeader;
    if (familyTable.wanted()) familyTable.out.text = countColumn ? familyTableHeaderWithCount() : kFamilyTableHeader;
    const std::string eventsHeader = familiesRun ? withFamilyColumn(kEventsHeader) : kEventsHeader;
    if (support.wanted()) support.out.text = kSupportHeader;
    if (samples.wanted()) samples.out.text = withSampleColumn(eventsHeader);
    if (median.wanted()) median.out.text = eventsHeader;
    if (speciesCounts.wanted() || svg.wanted()) counts = std::make_unique<SpeciesCounts>(*species);
    if (svg.wanted()) picture = std::make_unique<SvgPicture>(*species, settings);
    context = std::make_unique<OutputContext>(OutputContext{*species, settings, familiesRun, countColumn});
    if (html.wanted()) htmlWriter = std::make_unique<HtmlReport>(*context, pages.htmlFamilies, pages.record);
    if (svgDir) svgFolder = std::make_unique<SvgFolderWriter>(*context, *svgDir, pages.svgFamilies);
}

void ReconciliationOutputs::add(const TreeReconciliation& tree)
{
    layout.assign(tree.nodes);
    if (xml.wanted()) {
        xmlWriter->appendTree(xml.out, tree, layout);
    }
    if (events.wanted()) {
        appendEventRows(events.out, tree, *species, familiesRun);
    }
    if (transfers.wanted()) {
        appendTransferRows(transfers.out, tree, layout, *species, familiesRun);
    }
    if (familyTable.wanted()) appendFamilyRow(familyTable.out, tree, countColumn);
    if (support.wanted()) appendSupportRows(support.out, tree, *species);
    if (samples.wanted()) appendSampleRows(samples.out, tree, *species, familiesRun);
    if (median.wanted()) appendEventRows(median.out, tree, tree.space->median, *species, familiesRun, 0);
    if (counts) counts->add(tree);
    if (picture) picture->add(tree);
    if (htmlWriter) htmlWriter->add(tree, layout, html.out);
    if (svgFolder) svgFolder->add(tree, layout, noFile);
}

void ReconciliationOutputs::addSkipped(const GeneTree& tree, int number, const std::string& reason)
{
    if (familyTable.wanted()) appendSkippedFamilyRow(familyTable.out, tree, number, reason, countColumn);
    if (htmlWriter) htmlWriter->addSkipped(tree, number, reason, html.out);
    if (svgFolder) svgFolder->addSkipped(tree, number, reason, noFile);
}

void ReconciliationOutputs::finish()
{
    if (xml.wanted()) RecPhyloXmlWriter::appendEnd(xml.out.text);
    if (speciesCounts.wanted()) counts->append(speciesCounts.out.text);
    if (picture) picture->append(svg.out.text, *counts);
    if (htmlWriter) htmlWriter->finish(html.out);
    if (svgFolder) svgFolder->finish(noFile);
    for (File* file :
         {&xml, &events, &transfers, &speciesCounts, &svg, &familyTable, &support, &samples, &median, &html})
        if (file->wanted()) file->out.flush();
}

void ReconciliationOutputs::finishEarly()
{
    if (!species) return;
    if (xml.wanted()) {
        xml.out.text += "  <!-- The run ended early: the gene trees after these were not reconciled. -->\n";
        RecPhyloXmlWriter::appendEnd(xml.out.text);
    }
    if (speciesCounts.wanted()) counts->append(speciesCounts.out.text);
    for (File* file : {&xml, &events, &transfers, &speciesCounts, &familyTable, &support, &samples, &median})
        if (file->wanted()) file->out.flush();
}

void ReconciliationOutputs::close()
{
    for (File* file :
         {&xml, &events, &transfers, &speciesCounts, &svg, &familyTable, &support, &samples, &median, &html}) {
        if (!file->wanted()) continue;
        file->stream.close();
        if (file->stream.fail()) fail(std::string("cannot write ") + file->content + " to " + file->name);
    }
}
