#pragma once
// Files written below a folder that an administrator named, into which other accounts may write
// too (a shared drop folder). The folder's own path is the administrator's: a link on the way to
// it is followed only where administrators alone can change the folder that holds the link
// (administrators_way.h); below it no link is ever followed and only plain folders and regular
// files of one name are used, so that nothing another account places there can make the writer
// create, replace, extend or read a file elsewhere. A link met where it is not followed fails
// with ERROR_STOPPED_ON_SYMLINK. Below the folder, in a folder that accounts other than the
// administrators (root and the owner of the machine root) may change, an existing folder or file
// that such an account owns is not used either, as mail delivery agents and the kernel's guard of
// shared folders refuse one: its owner could read what goes into it. That fails with
// ERROR_UNTRUSTED_MOUNT_POINT, and LastRefusedEntry names the entry and its owner. The
// administrators' own entries (all that the service makes) are used, and so is a folder that an
// administrator gave to an account in a folder that administrators alone may change.
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/kernel/security.h"
#include "platform/win_types.h"

namespace platform {

struct PlaceBelow {
  // A Windows path, the administrator's.
  std::wstring folder;
  // The folders below it, then the file; each one name (none empty, ".", "..", or holding a
  // separator or a character that Windows refuses in a name: ERROR_INVALID_NAME).
  std::vector<std::wstring> names;

  // The folder and the names joined by backslashes.
  std::wstring Path() const;
};

// An entry of a place that was not used, and the account that owns it.
struct RefusedEntry {
  std::wstring path;  // a Windows path
  std::wstring owner;
};

// The place of the file at the path directly in its folder (the text before its last
// backslash, none when it has none).
PlaceBelow PlaceOfFile(const std::wstring& path);

// Makes the missing folders of the place, the file's own name excepted, one at a time in the one
// above, without following a link but those the way to the administrator's folder may hold.
// FALSE with the last error at the first one that cannot be made or is no plain folder
// (ERROR_DIRECTORY); those made before it stay.
BOOL CreateFoldersOfPlace(const PlaceBelow& place);

// Copies the file to the place, replacing the file there (a link there is replaced, never
// followed); the copy appears whole or not at all. The file gets the permissions of a new file
// made in its folder, whatever the source's are. FALSE with the last error.
BOOL CopyFileToPlace(const std::wstring& source, const PlaceBelow& place);

// Moves the file to the place as CopyFileToPlace copies it (copying across file systems), and
// returns once the move is on the disk.
BOOL MoveFileToPlace(const std::wstring& source, const PlaceBelow& place);

// Opens the regular file at the place for writing, making it when it is missing: with the
// permissions of a new file there, or for administrators only when the security attributes
// grant other accounts nothing (as CreateFileW). INVALID_HANDLE_VALUE with the last error:
// ERROR_ACCESS_DENIED for anything but a regular file, and for a file of several names (hard
// links), which may be another's file that an account linked in to have it written.
HANDLE OpenPlaceForWriting(const PlaceBelow& place, const SECURITY_ATTRIBUTES* newFileSecurity);

// Opens the regular file at the place for reading, refused as OpenPlaceForWriting refuses one.
HANDLE OpenPlaceForReading(const PlaceBelow& place);

// The entry that the calling thread's last call above refused for its owner
// (ERROR_UNTRUSTED_MOUNT_POINT).
RefusedEntry LastRefusedEntry();

}  // namespace platform
