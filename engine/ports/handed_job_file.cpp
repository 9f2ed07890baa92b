/*
 * The port learns from HandedJob which job a handed-over spool file names, gets a raw-folder name
 * from FreeName, and places the file there with Place. The returned object deletes the file when
 * destroyed unless Take was called, which the caller does once IsDataOf matches the found record.
 */
#include "engine/ports/handed_job_file.h"

#include "base/registry.h"
#include "engine/job/jobinfo2wrapper.h"
#include "engine/ports/left_spool_files.h"
#include "platform/files/file_system.h"
#include "platform/pipes/pipe.h"

platform::DWORD HandedJobFile::HandedJob(platform::HANDLE pipe) {
  platform::DWORD jobId = 0;
  // A failed query leaves jobId at 0 and returns 0, the same as no handed job.
  return platform::GetNamedPipeHandedJob(pipe, &jobId) ? jobId : 0;
}

std::wstring HandedJobFile::FreeName(platform::DWORD jobId) {
  try {
    return FreeJobFileName(GetRegistryString(L"RawFolder"), std::to_wstring(jobId));
  } catch (...) {
    return {};  // the job's data is received once its record is found, as any other's
  }
}

std::unique_ptr<HandedJobFile> HandedJobFile::Place(platform::HANDLE pipe, const std::wstring& path,
                                                    platform::DWORD jobId) {
  std::uint64_t size = 0;
  // An empty path, as FreeName returns on failure, places nothing, so the caller reads the data
  // from the pipe.
  if (path.empty() || !platform::PlaceNamedPipeHandedFile(pipe, path, jobId, &size)) return nullptr;
  try {
    return std::unique_ptr<HandedJobFile>(new HandedJobFile(path, size, jobId));
  } catch (...) {
    // The file is already placed, so if building its owner throws, it is deleted here.
    platform::DeleteFileW(path);
    return nullptr;
  }
}

HandedJobFile::HandedJobFile(std::wstring path, std::uint64_t size, platform::DWORD jobId)
    : path_(std::move(path)), size_(size), jobId_(jobId) {}

HandedJobFile::~HandedJobFile() {
  if (!taken_) platform::DeleteFileW(path_);
}

bool HandedJobFile::IsDataOf(const JobInfo2Wrapper& job) const {
  // The size recorded is the spool file's cut to 32 bits.
  const platform::DWORD recordedSize = job.GetNumber(L"Size");
  // Example: a 0x100000010-byte file cuts to 0x10 and matches a recorded Size of 16.
  return job.GetNumber(L"JobID") == jobId_ &&
         (recordedSize == 0 || recordedSize == static_cast<platform::DWORD>(size_));
}
