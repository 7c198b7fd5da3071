#include "cli/check_request.h"

#include <unistd.h>

#include "cli/distinct_files.h"
#include "output/output_kinds.h"

namespace {

// The driver's own lines are flushed one by one, so that an interrupt
// during the (possibly long) reading or run finds them already written.
void openInputs(const RunRequest& request, std::ostream* progress, RunInputs& inputs)
{
    if (request.familiesRun) {
        if (progress)
            *progress << "Species file: " << request.speciesName << "\nFamilies file: " << request.familiesName
                      << std::endl;
        inputs.families = readFamiliesFile(request.familiesName);
    } else if (request.inputNamed) {
        if (progress) *progress << "Input file: " << request.inputName << std::endl;
        inputs.inputFile.open(request.inputName);
        if (!inputs.inputFile) fail("input file " + request.inputName + " not found");
    }
    if (request.geneSamplesNamed) {
        if (progress) *progress << "Gene samples file: " << request.geneSamplesName << std::endl;
        inputs.geneSamplesFile.open(request.geneSamplesName);
        if (!inputs.geneSamplesFile) fail("gene samples file " + request.geneSamplesName + " not found");
    }
}

// Every file the run reads, the map file last: it is read only after the
// outputs are opened.
std::vector<NamedFile> readFiles(const RunRequest& request, const RunInputs& inputs)
{
    std::vector<NamedFile> files;
    if (request.familiesRun) {
        files.push_back(NamedFile{request.speciesName});
        files.push_back(NamedFile{request.familiesName});
        for (const FamilyEntry& family : inputs.families) {
            files.push_back(NamedFile{family.geneTreeFile});
            if (family.mappingFile) files.push_back(NamedFile{*family.mappingFile});
        }
    } else {
        files.push_back(NamedFile{request.inputName, STDIN_FILENO});
        if (request.geneSamplesNamed) files.push_back(NamedFile{request.geneSamplesName});
    }
    if (request.settings.leafMapping.mapFile) files.push_back(NamedFile{*request.settings.leafMapping.mapFile});
    for (const NamedFile& shardFile : shardFilesKeptFromOutputs(request.shardPlan)) files.push_back(shardFile);
    return files;
}

// Every file the run writes, in the order they are opened: standard output
// when the process lines or the report go there, the report's file, the
// machine-readable outputs and the run record.
std::vector<NamedFile> writtenFiles(const RunRequest& request)
{
    std::vector<NamedFile> files;
    const bool reportOnStandardOutput = !request.reportNamed && !request.shardPlan.shardFolder;
    if (!request.settings.quiet || reportOnStandardOutput) files.push_back(NamedFile{"", STDOUT_FILENO});
    if (request.reportNamed) files.push_back({request.reportName});
    for (const std::optional<std::string>& name : request.outputs.files)
        if (name) files.push_back({*name});
    if (request.runRecordNamed) files.push_back({request.runRecordName});
    return files;
}

}  // namespace

void checkRequest(const RunRequest& request, std::ostream* progress, RunInputs& inputs)
{
    openInputs(request, progress, inputs);
    if (request.outputOptionsError) throw *request.outputOptionsError;
    // Made first, so that the check compares the files in it.
    if (request.folder) request.folder->create();
    const std::vector<NamedFile> written = writtenFiles(request);
    const std::vector<NamedFile> read = readFiles(request, inputs);
    for (const NamedFile& file : read) checkDistinctFiles(file, written);
    for (size_t i = 0; i < outputKinds().size(); ++i)
        if (request.outputs.files[i] && outputKinds()[i].isFolder())
            checkFolderHoldsNoInput(*request.outputs.files[i], outputKinds()[i].folderFiles, read);
    if (request.shardPlan.merging)
        inputs.shardFolders.emplace(request.shardPlan.mergeFolders, request.settings.space.any());
}
