#pragma once
// An open file behind a HANDLE: reads and writes go to its descriptor.
#include "platform/io.h"
#include "platform/unique_fd.h"

namespace platform {

class FileObject : public IoObject {
 public:
  FileObject(UniqueFd fd, bool canRead, bool canWrite);
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  BOOL Read(void* buffer, DWORD size, DWORD* read) override;
  BOOL Write(const void* data, DWORD size, DWORD* written) override;
  BOOL Flush() override;

  int Fd() const { return fd_.Get(); }
  int StandardHandleFd() const override { return fd_.Get(); }

 private:
  UniqueFd fd_;
  bool canRead_;
  bool canWrite_;
};

}  // namespace platform
