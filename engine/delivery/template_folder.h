#pragma once
// Keeps a path built from a template inside the folder that the template's own text names, so
// that the job values filled in (document, user, machine names ...) cannot climb out of it or
// choose another root; what lies below that folder is then written without following links.
#include <string>

#include "platform/files/files_below.h"

// The destination as a place below the folder that the literal text of the template names
// before its first variable (both cleaned with SanitisePath, "." and ".." resolved), when it
// stays inside that folder, which may be a relative one (which the folder creation refuses). A
// template without variables, or an empty destination, gives the destination's file in its own
// folder. Throws Exception when job values would lead the destination out of that folder, or
// when the template's text names no folder before its first variable; its message begins with
// the action's name.
platform::PlaceBelow ConfineToTemplateFolder(const std::wstring& action, const std::wstring& pathTemplate,
                                             const std::wstring& destination);
