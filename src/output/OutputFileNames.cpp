/*
 * Keeps one optional file name per output kind, at the same index as in outputKinds(), so an
 * option or a property is resolved through that list.
 */
#include "output/OutputFileNames.h"

#include "output/output_kinds.h"

OutputFileNames::OutputFileNames() : files(outputKinds().size()) {}

const std::optional<std::string>& OutputFileNames::of(std::string_view option) const
{
    return files[outputKindOf(option)];
}

std::optional<std::string>& OutputFileNames::of(std::string_view option) { return files[outputKindOf(option)]; }

bool OutputFileNames::exploresSpace() const { return anyNamed(&OutputKind::exploresSpace); }

bool OutputFileNames::needsSupports() const { return anyNamed(&OutputKind::needsSupports); }

// The pointer to member lets one loop serve both public questions.
bool OutputFileNames::anyNamed(bool OutputKind::*property) const
{
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i] && outputKinds()[i].*property) return true;
    return false;
}
