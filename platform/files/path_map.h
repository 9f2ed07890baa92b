#pragma once
// The one mapping from a Windows path to a path of this machine. Inside the program Windows
// path syntax stays valid; only at the OS boundary is a path mapped:
//  - "\" and "/" both separate;
//  - drive C (and a path without a drive) maps onto the machine's drive-C folder (default "/");
//  - drive Z maps onto "/", the whole tree, so every path of this machine has a Windows form;
//  - other drives and UNC paths fail with ERROR_PATH_NOT_FOUND (3) or ERROR_BAD_NETPATH (53)
//    unless the machine maps them;
//  - "\\.\pipe\NAME" maps onto the Unix socket <machine root>/pipe/NAME, each
//    backslash-separated part of NAME one safely encoded path component, hashed when the
//    socket path would be too long.
#include <string>

#include "platform/win_types.h"

namespace platform {

// True with the mapped path; false with the last error set.
bool MapPath(const std::wstring& windowsPath, std::string& posixPath);

// As MapPath, for a path that a program is handed rather than one opened here: its "." and ".."
// names stay as written, so that the program sees what the path says (and may refuse it), and
// the kernel resolves them when the program opens it.
bool MapPathAsWritten(const std::wstring& windowsPath, std::string& posixPath);

// True for a character that Windows refuses in a file name (control characters, "<", ">", ":",
// the double quote, "|", "?" and "*"); MapPath refuses a path holding one.
bool IsInvalidNameCharacter(wchar_t c);

// True when the path names a pipe ("\\.\pipe\..." in either separator).
bool IsPipePath(const std::wstring& windowsPath);

// The socket path of a pipe name given as "\\.\pipe\NAME". Pipe names compare without regard to
// ASCII case, as on Windows. The folders between the pipe folder and the socket are not
// created here. False with the last error set (ERROR_INVALID_NAME for an empty name,
// ERROR_FILENAME_EXCED_RANGE when even the hashed form is too long for a socket path).
bool PipeSocketPath(const std::wstring& pipePath, std::string& socketPath);

// Sets the folder that a drive letter maps onto, kept in the machine store (an empty folder
// removes the mapping; drive C then maps onto "/" again). Drive Z cannot be set
// (ERROR_INVALID_PARAMETER). False with the last error set.
bool SetDriveFolder(wchar_t drive, const std::string& folder);

// The Windows form of a path of this machine, for values such as the program's own path that
// the program then treats as Windows paths: under the drive whose folder holds it most closely
// (drive C before Z when both map onto "/"), so every absolute path has one. A relative path
// keeps being relative.
std::wstring ToWindowsPath(const std::string& posixPath);

// The folder that holds a path of this machine: "." for a bare name, "/" for an entry of the
// root.
std::string FolderOf(const std::string& posixPath);

}  // namespace platform
