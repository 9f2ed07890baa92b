#pragma once
// A job's data placed ahead of its record: the spooler's own spool file that a client handed
// over names its job, so the port places it in the raw folder under that job's name (which waits
// for the disk) while the job's record is looked for in the spooler beside it. Unless the record
// found is that job's, the file goes again and the job's data is received as any other's: the
// file stays handed on the pipe meanwhile.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/win_types.h"

class JobInfo2Wrapper;

class HandedJobFile {
 public:
  // The job whose spool file the client has handed over on the pipe; 0 when it handed none of
  // the spooler's, or has sent nothing yet.
  static platform::DWORD HandedJob(platform::HANDLE pipe);

  // The name the job's file is to have in the raw folder (left_spool_files.h); empty when it
  // cannot be told now.
  static std::wstring FreeName(platform::DWORD jobId);

  // The job's spool file placed at path, on the disk; none when it cannot be placed.
  static std::unique_ptr<HandedJobFile> Place(platform::HANDLE pipe, const std::wstring& path, platform::DWORD jobId);

  HandedJobFile(const HandedJobFile&) = delete;
  HandedJobFile& operator=(const HandedJobFile&) = delete;
  // The file goes unless it was taken.
  ~HandedJobFile();

  // Whether the file is the data of the job whose record was found: that job's spool file, of
  // the size its record holds (0 for none).
  bool IsDataOf(const JobInfo2Wrapper& job) const;

  const std::wstring& Path() const { return path_; }
  std::uint64_t Size() const { return size_; }

  // The file is the job's from now on.
  void Take() { taken_ = true; }

 private:
  HandedJobFile(std::wstring path, std::uint64_t size, platform::DWORD jobId);

  const std::wstring path_;
  const std::uint64_t size_;
  const platform::DWORD jobId_;
  bool taken_ = false;
};
