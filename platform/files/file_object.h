#pragma once
// An open file behind a HANDLE: reads and writes go to its descriptor.
#include "platform/io.h"

namespace platform {

class FileObject : public IoObject {
 public:
  // Takes ownership of the descriptor.
  FileObject(int fd, bool canRead, bool canWrite);
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  BOOL Read(void* buffer, DWORD size, DWORD* read) override;
  BOOL Write(const void* data, DWORD size, DWORD* written) override;
  BOOL Flush() override;

  int Fd() const { return fd_; }
  int StandardHandleFd() const override { return fd_; }

 private:
  int fd_;
  bool canRead_;
  bool canWrite_;
};

}  // namespace platform
