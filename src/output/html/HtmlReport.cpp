/*
 * Gathers a run into a single HTML page. While trees arrive, add and addSkipped write nothing to
 * the output: they collect table rows as finished HTML, totals, labels, warnings and the gene
 * trees chosen for pictures. finish then writes the whole page in one go, and finishEarly does the
 * same for a run that broke off. The counts per species are only read here, at the end, so they
 * must be complete by then and outlive the report.
 */
#include "output/html/HtmlReport.h"

#include <algorithm>

#include "base/Failure.h"
#include "output/family_table.h"
#include "output/html/html_assets.h"
#include "output/output_text.h"
#include "output/output_writers.h"

namespace {

// The most donor and recipient pairs the transfers table shows, however many the run has.
constexpr size_t kTransferRows = 100;

void appendEscaped(std::string& out, const std::string& text) { appendXmlText(out, text); }

// The text goes in as it is, so callers must escape it first; number adds the class of numeric
// cells.
void appendCell(std::string& out, const std::string& escaped, bool number = false)
{
    out += number ? "<td class=\"n\">" : "<td>";
    out += escaped;
    out += "</td>";
}

void appendNumberCell(std::string& out, long long value)
{
    std::string text;
    appendNumber(text, value);
    appendCell(out, text, true);
}

// A table head; columns named with a leading '#' hold numbers.
void appendHead(std::string& out, const char* id, std::initializer_list<const char*> columns)
{
    out += "<div class=\"scroll\"><table class=\"sortable\" id=\"";
    out += id;
    out += "\"><thead><tr>";
    for (const char* column : columns) {
        // The '#' is a mark for this function alone: "#cost" becomes a numeric column headed
        // "cost", as column + 1 steps over the mark.
        const bool number = column[0] == '#';
        out += number ? "<th data-type=\"number\">" : "<th>";
        out += number ? column + 1 : column;
        out += "</th>";
    }
    out += "</tr></thead><tbody>\n";
}

const char kTableEnd[] = "</tbody></table></div>\n";

// The picture without its XML declaration, to stand inside the page.
std::string inlinePicture(const SvgPicture& picture, const SpeciesCounts& counts)
{
    // Whatever precedes the svg element is cut off, since an XML declaration is not allowed in the
    // middle of an HTML page.
    std::string text;
    picture.append(text, counts);
    return text.substr(text.find("<svg"));
}

std::string settingsLine(const RunSettings& settings)
{
    std::string line = "duplication " + std::to_string(settings.costs.duplication) + ", transfer " +
                       std::to_string(settings.costs.transfer) + ", loss " + std::to_string(settings.costs.loss);
    // With type 0 the variable costs are left out of the line altogether.
    if (settings.transferCost.type > 0)
        line += "; variable transfer costs of type " + std::to_string(settings.transferCost.type) + ", threshold " +
                std::to_string(settings.transferCost.threshold) + ", additional cost " +
                std::to_string(settings.transferCost.additional);
    line += settings.recipients == RecipientRule::Time ? "; recipients by time" : "; recipients incomparable";
    return line;
}

// The command line without what does not change the results (the threads,
// the shards' folders of a merge), so that the page is the same however the
// run was carried out; then the seed and the inputs.
RecordLines recordOf(const RunDescription& run, const RunSettings& settings)
{
    std::string line = "dtlrec";
    // Starts at 1 because the program's own path, which may differ between machines, is replaced
    // by the fixed name above.
    for (size_t i = 1; i < run.commandLine.size(); ++i) {
        const std::string& word = run.commandLine[i];
        // These options take their value from the next word, so that word is dropped too; in the
        // form with '=' the value is part of the word. Both "--threads 4 --x" and "--threads=4
        // --x" leave "--x".
        const bool dropped = word == "--threads" || word == "--merge" || word == "--merge-list";
        if (dropped || word.rfind("--threads=", 0) == 0 || word.rfind("--merge=", 0) == 0 ||
            word.rfind("--merge-list=", 0) == 0) {
            if (dropped) ++i;
            continue;
        }
        line += ' ';
        line += word;
    }
    RecordLines record{{"command line", line}, {"seed", std::to_string(settings.space.seed)}};
    record.insert(record.end(), run.inputs.begin(), run.inputs.end());
    return record;
}

}  // namespace

// Species, settings and counts are kept as references, while the record is built at once. The
// summary picture is filled tree by tree in add.
HtmlReport::HtmlReport(const OutputContext& context, FamilyChoice choice, const SpeciesCounts& counts)
    : species(context.species), settings(context.settings), choice(std::move(choice)),
      record(recordOf(context.run, context.settings)),
      summary(context.species, static_cast<size_t>(context.settings.svgTransfers), ""), counts(counts)
{
    // Put first in the list of warnings, before those of skipped trees.
    if (!species.sharedNames.empty())
        warnings.push_back(std::to_string(species.sharedNames.size()) +
                           " names are shared by several species nodes; the second of them is called NAME#2, and so on");
}

// Takes what the page needs from the tree now, so that finish has no need of the reconciliations
// themselves. The cells must follow the column order of the head in appendFamilies.
void HtmlReport::add(const TreeReconciliation& tree, const PostOrderLayout&, TextOutput&)
{
    summary.add(tree);
    pairs.add(tree);
    ++reconciled;
    cost += tree.cost;
    duplications += tree.duplications;
    transfers += tree.transfers;
    losses += tree.reportedLosses;
    // Must come before keepPicture and the row below, which both read labels.back() as this tree's
    // label.
    labels.push_back(familyLabel(*tree.tree, tree.number));
    keepPicture(tree);

    // The data-family attribute holds the same label as the picture's template, which is how a row
    // and its picture can be matched.
    rows += "<tr data-family=\"";
    appendEscaped(rows, labels.back());
    rows += "\">";
    appendNumberCell(rows, tree.number);
    std::string name;
    appendEscaped(name, labels.back());
    appendCell(rows, name);
    // The reason cell is empty but present, so the numbers stay in their columns.
    rows += "<td>ok</td><td></td>";
    int speciations = 0;
    for (const ReconciledNode& node : tree.nodes)
        if (node.event == SpeciationEvent) ++speciations;
    for (const long long value : {static_cast<long long>(tree.tree->leaves.size()), tree.cost,
                                  static_cast<long long>(tree.duplications), static_cast<long long>(tree.transfers),
                                  tree.reportedLosses, static_cast<long long>(speciations)})
        appendNumberCell(rows, value);
    rows += "</tr>\n";
}

// Decides whether this tree gets a picture. A choice by name or the like is settled tree by tree;
// the costliest can change with each new tree, so an earlier one may have to give way.
void HtmlReport::keepPicture(const TreeReconciliation& tree)
{
    if (choice.kind != FamilyChoice::Kind::Costliest) {
        if (choice.takes(tree)) drawn.push_back({labels.back(), std::make_unique<SvgGeneTree>(tree)});
        return;
    }
    // The costliest so far, the earlier first among equals; kept in input order.
    if (drawn.size() == choice.costliest) {
        // Reached when the choice is for zero pictures; there would be no cheapest element to look
        // at.
        if (drawn.empty()) return;
        const auto cheapest = std::min_element(drawn.begin(), drawn.end(), [](const Pictured& a, const Pictured& b) {
            // Among equal costs the later tree counts as the cheaper, so it is the one to go.
            return a.tree->cost != b.tree->cost ? a.tree->cost < b.tree->cost : a.tree->number > b.tree->number;
        });
        // A tie keeps the earlier tree. With room for 2 and costs 5, 3, 3, 4, the second 3 is
        // turned away, then 4 replaces the first 3, which leaves 5 and 4.
        if (tree.cost <= cheapest->tree->cost) return;
        drawn.erase(cheapest);
    }
    drawn.push_back({labels.back(), std::make_unique<SvgGeneTree>(tree)});
}

// A skipped tree gets a label, a warning and a row, but adds nothing to the totals, the summary or
// the pictures.
void HtmlReport::addSkipped(const GeneTree& tree, int number, const std::string& reason, TextOutput&)
{
    ++skipped;
    // Recorded for skipped trees too, so finish does not report a requested family as unknown when
    // it was only skipped.
    labels.push_back(familyLabel(tree, number));
    // Kept unescaped, as appendRecord escapes all warnings when it writes them.
    warnings.push_back((tree.family.empty() ? "gene tree " + std::to_string(number) : "family " + tree.family) +
                       " skipped: " + reason);
    rows += "<tr class=\"skipped\" data-family=\"";
    appendEscaped(rows, labels.back());
    rows += "\">";
    appendNumberCell(rows, number);
    std::string text;
    appendEscaped(text, labels.back());
    appendCell(rows, text);
    rows += "<td>skipped</td>";
    text.clear();
    appendEscaped(text, reason);
    appendCell(rows, text);
    appendNumberCell(rows, static_cast<long long>(tree.leaves.size()));
    // Five empty cells for cost, duplications, transfers, losses and speciations, which a skipped
    // tree does not have.
    rows += "<td class=\"n\"></td><td class=\"n\"></td><td class=\"n\"></td><td class=\"n\"></td><td class=\"n\"></td></tr>\n";
}

void HtmlReport::appendRecord(std::string& out) const
{
    out += "<section id=\"record\"><h2>The run</h2>\n<table class=\"record\">\n";
    // Escapes name and value alike, so callers pass plain text such as command lines and file
    // names.
    const auto line = [&](const std::string& name, const std::string& value) {
        out += "<tr><th>";
        appendEscaped(out, name);
        out += "</th><td>";
        appendEscaped(out, value);
        out += "</td></tr>\n";
    };
    for (const auto& [name, value] : record) line(name, value);
    // Shown only after finishEarly, so that a reader does not take the totals for those of the
    // full input.
    if (endedEarly) line("ended early", "the run ended with an error; the page shows the gene trees before it");
    line("costs", settingsLine(settings));
    line("gene trees", std::to_string(reconciled) + " reconciled, " + std::to_string(skipped) + " skipped");
    line("totals", "cost " + std::to_string(cost) + ", duplications " + std::to_string(duplications) +
                       ", transfers " + std::to_string(transfers) + ", losses " + std::to_string(losses));
    out += "</table>\n<h3>Warnings</h3>\n";
    if (warnings.empty()) out += "<p>none</p>\n";
    else {
        out += "<ul id=\"warnings\">\n";
        for (const std::string& warning : warnings) {
            out += "<li>";
            appendEscaped(out, warning);
            out += "</li>\n";
        }
        out += "</ul>\n";
    }
    out += "</section>\n";
}

void HtmlReport::appendFamilies(std::string& out) const
{
    out += "<section id=\"family-section\"><h2>Families</h2>\n<p>";
    appendNumber(out, static_cast<long long>(drawn.size()));
    out += drawn.size() == 1 ? " family is" : " families are";
    out += " pictured (marked &#9635;): click a row to see its picture; the address FILE#family=NAME shows it too.</p>\n"
           "<p><input id=\"filter\" type=\"search\" placeholder=\"filter by name\" aria-label=\"filter by name\"></p>\n";
    appendHead(out, "families",
               {"#tree", "family", "status", "reason", "#gene leaves", "#cost", "#duplications", "#transfers",
                "#losses", "#speciations"});
    // Already HTML, with its texts escaped when each row was made; escaping again would show the
    // tags as text.
    out += rows;
    out += kTableEnd;
    out += "<p id=\"family-note\"></p>\n<div id=\"family-view\" class=\"picture\"></div>\n";
    // Browsers do not render the content of a template element, so the pictures stay hidden until
    // the page's script brings one into view.
    for (const Pictured& pictured : drawn) {
        out += "<template class=\"family-picture\" data-family=\"";
        appendEscaped(out, pictured.label);
        out += "\">";
        // The picture takes ownership of its gene tree, so it gets a copy and drawn stays
        // unchanged in this const method. Each picture lives for one turn of the loop only.
        const SvgPicture picture(species, std::make_unique<SvgGeneTree>(*pictured.tree));
        out += inlinePicture(picture, counts);
        out += "</template>\n";
    }
    out += "</section>\n";
}

void HtmlReport::appendSpecies(std::string& out) const
{
    out += "<section id=\"species-section\"><h2>Events per species</h2>\n";
    appendHead(out, "species",
               {"species", "parent", "#speciations", "#duplications", "#transfers out", "#transfers in", "#losses",
                "#gene leaves"});
    // One row for every species node, even one without events, in the order of species positions.
    for (int s = 0; s < species.size(); ++s) {
        const SpeciesCounts::Counts& c = counts.counts[s];
        out += "<tr>";
        appendCell(out, species.xmlNames[s]);
        // A negative parent marks a node without one, whose cell stays empty.
        appendCell(out, species.parent[s] >= 0 ? species.xmlNames[species.parent[s]] : "");
        for (const long long value : {c.speciations, c.duplications, c.transfersOut, c.transfersIn, c.losses, c.leaves})
            appendNumberCell(out, value);
        out += "</tr>\n";
    }
    out += kTableEnd;
    out += "</section>\n";
}

void HtmlReport::appendTransfers(std::string& out) const
{
    out += "<section id=\"transfer-section\"><h2>Most frequent transfers</h2>\n";
    appendHead(out, "transfers", {"donor", "recipient", "#transfers"});
    for (const TransferPair& pair : pairs.top(kTransferRows)) {
        out += "<tr>";
        appendCell(out, species.xmlNames[pair.donor]);
        appendCell(out, species.xmlNames[pair.recipient]);
        appendNumberCell(out, pair.count);
        out += "</tr>\n";
    }
    out += kTableEnd;
    out += "</section>\n";
}

void HtmlReport::finishEarly(TextOutput& out)
{
    // Set before finish, which reads it for the check of names and, through appendRecord, for the
    // line about the early end.
    endedEarly = true;
    finish(out);
}

// Checks the requested names against all labels seen, then appends the sections in page order. The
// text is appended to the sink without a flush, which is left to the caller.
void HtmlReport::finish(TextOutput& sink)
{
    // After an early end the names may belong to families not reached.
    if (!endedEarly)
        for (const std::string& name : choice.unmet(labels)) warn("--html-families " + name + ": no family of that name");
    std::string& out = sink.text;
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>dtlrec run</title>\n<style>\n";
    out += kPageStyle;
    out += "</style>\n</head>\n<body>\n<h1>dtlrec run</h1>\n";
    appendRecord(out);
    out += "<section id=\"summary\"><h2>Events on the species tree</h2>\n<div class=\"picture\">\n";
    // Drawn only now, because the picture is made with the counts of the whole run.
    out += inlinePicture(summary, counts);
    out += "</div>\n</section>\n";
    appendFamilies(out);
    appendSpecies(out);
    appendTransfers(out);
    out += "<script>\n";
    // Placed at the end of the body, so the tables and templates it works on have been parsed
    // before it runs.
    out += kPageScript;
    out += "</script>\n</body>\n</html>\n";
}

OutputWriterPtr makeHtmlOutput(const OutputContext& context, OutputTallies& tallies)
{
    const std::string& list = context.settings.htmlFamilies;
    // Without a list of families, the 50 costliest are pictured, which bounds the page's pictures
    // for runs with many families.
    const FamilyChoice choice = list.empty() ? FamilyChoice::costliestOf(50) : FamilyChoice::parse(list);
    return std::make_unique<HtmlReport>(context, choice, tallies.speciesCounts());
}
