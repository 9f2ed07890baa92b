#pragma once
// A file whose data another descriptor holds, placed under a name durably: the same file where
// that can be, so that a job's bytes are written to the disk once.
#include <cstdint>
#include <string>

namespace platform {

// What placing a file does with a name that exists: replaces it, or keeps it and fails with
// EEXIST.
enum class ExistingName { kReplace, kKeep };

// Makes `name` in the folder (replacing what it names, or failing, as `existing` says) the file
// that dataFd is open on, and flushes the folder: the file itself, linked there, when it lies on
// the folder's file system (it reached the disk when it was written), else a copy. Only the
// spooler's own file of a job may be given: one that nothing else names or reaches, since it
// stays reachable as it was. A copy, or a file that may replace the name, goes through
// "<name>.part", which a placing that did not end may have left. False with errno set and
// nothing placed.
bool PlaceFileAt(int folder, const std::string& name, int dataFd, ExistingName existing = ExistingName::kReplace);

// As PlaceFileAt, but always a copy: the name gets a new file, for its owner only, with at most
// mostBytes of the bytes from the start of dataFd, flushed; the file given is left as it was.
bool PlaceCopyAt(int folder, const std::string& name, int dataFd, std::uint64_t mostBytes,
                 ExistingName existing = ExistingName::kReplace);

}  // namespace platform
