#pragma once
// Keeps a path built from a template inside the folder that the template's own text names, so
// that the job values filled in (document, user, machine names ...) cannot climb out of it or
// choose another root.
#include <string>

// The destination when it stays inside the folder that the literal text of the template
// names before its first variable (both cleaned with SanitisePath, "." and ".." resolved);
// the destination with its "." and ".." resolved. A template without variables, and a
// destination without a root (which the folder creation refuses), are returned unchanged.
// Throws Exception when job values would lead the destination out of that folder, or would
// give it a root where the template's text names none.
std::wstring ConfineToTemplateFolder(const std::wstring& pathTemplate, const std::wstring& destination);
