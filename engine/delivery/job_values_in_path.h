#pragma once
// A path built from a template, in which each job value (document, user, machine name ...) fills
// only the place where the template's text puts it: it may hold separators and so make folders
// below that place, but it can neither climb out of it (a name "." or "..") nor leave it
// without a name, so that one job never reaches another's folder or the folder above its own.
#include <string>
#include <vector>

#include "engine/templates/expanded_run.h"

// The runs cleaned as SanitisePath cleans the path they make, each keeping its origin.
std::vector<ExpandedRun> SanitisePathRuns(const std::vector<ExpandedRun>& runs);

// What a path may name: a file only (a path to write), or a folder too (a path handed to a
// program, which may take a folder).
enum class PathNames { File, FileOrFolder };

// Throws Exception, its message beginning with the action's name and naming the variables, when
// a name of the cleaned path is "." or ".." and a job value stands in it or ends the name before
// it, or when the names between two separators of the template's own text are all empty and a
// job value stands there; and, for any path but an empty one that must name a file, when it
// ends in a separator and so names no file.
void RequireJobValuesInTheirPlaces(const std::wstring& action, const std::vector<ExpandedRun>& path,
                                   PathNames names = PathNames::File);
