#pragma once
// A file whose data another descriptor holds, placed under a name durably: the same file where
// that can be, so that a job's bytes are written to the disk once.
#include <string>

namespace platform {

// Makes `name` in the folder (replacing what it names) the file that dataFd is open on, and
// flushes the folder. The file itself is linked there when it is a regular file of the machine's
// administrators (this account or the machine root's owner) on the folder's file system (it
// reached the disk when it was written);
// otherwise the name gets a new file, for its owner only, with a copy of the bytes, flushed.
// Goes through "<name>.part", which a placing that did not end may have left. False with errno
// set and nothing placed.
bool PlaceFileAt(int folder, const std::string& name, int dataFd);

}  // namespace platform
