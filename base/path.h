#pragma once
// Path helpers: the file-name part of a path, the sanitiser for written paths, folder creation
// for a file and appending one file to another.
#include <optional>
#include <string>

#include "platform/files/files_below.h"
#include "platform/kernel/security.h"

// The part after the last backslash, or the whole path when it has none; null counts as empty.
std::wstring FileNameOfPath(const wchar_t* path);

// "/" becomes "\", "*" and "?" are dropped, ":" stays only as the second character.
std::wstring SanitisePath(const std::wstring& path);
// What SanitisePath makes of the character at that index of a path; none for one it drops.
std::optional<wchar_t> SanitisedPathCharacter(wchar_t c, std::size_t index);

// "WriteFile action: Error writing file " and why the file could not be written (PlaceFailureText).
std::wstring WriteFileFailure(platform::DWORD code);

// Creates every missing folder of the place's file below its root (below server and share for
// a UNC path), following no link but those on the way to the place's own folder that only
// administrators can change (files_below.h); the file name itself is not created. Throws
// Exception with the system's reason when a folder cannot be made or a name on the path is one
// the file system does not take (the file could not be written then either), and for a path
// that is neither UNC, "X:\" nor rooted.
void CreateFoldersForFile(const platform::PlaceBelow& place);

// Appends the whole source file to the regular file at the place, which is created when
// missing; links are followed as CreateFoldersForFile follows them, and a file of several names
// is refused (ERROR_ACCESS_DENIED), and so is another account's file or folder in a folder that
// others may change (an Exception that names it and its owner, base/place_failure.h). Throws
// Win32Exception when a file cannot be opened, read or written.
void AppendFile(const std::wstring& sourcePath, const platform::PlaceBelow& destinationPlace);

// The two halves of AppendFile, for a caller that opens the source with other rights than it
// writes the destination: the source opened for reading without sharing (throws as AppendFile),
// and the rest of an open source appended to the destination, which is created with the
// security attributes when missing.
platform::HANDLE OpenAppendSource(const std::wstring& sourcePath);
void AppendOpenFile(platform::HANDLE source, const platform::PlaceBelow& destinationPlace,
                    const platform::SECURITY_ATTRIBUTES* newFileSecurity);
