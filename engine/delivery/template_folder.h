#pragma once
// Keeps a path built from a template inside the folder that the template's own text names, so
// that the job values filled in (document, user, machine names ...) cannot climb out of it or
// choose another root; what lies below that folder is then written without following links.
#include <string>
#include <vector>

#include "engine/templates/expanded_run.h"
#include "platform/files/files_below.h"

// The destination, the runs of the expanded template cleaned with SanitisePath, as a place below
// the folder that the literal text of the template names before its first variable (cleaned
// too, "." and ".." resolved), when it stays inside that folder, which may be a relative one
// (which the folder creation refuses). A template without variables, or an empty destination,
// gives the destination's file in its own folder. Throws Exception when a job value leaves its
// place in the path (job_values_in_path.h), when the path names no file, when job values would
// lead the destination out of that folder, or when the template's text names no folder before
// its first variable; its message begins with the action's name.
platform::PlaceBelow ConfineToTemplateFolder(const std::wstring& action, const std::wstring& pathTemplate,
                                             const std::vector<ExpandedRun>& expanded);
