#pragma once
// The owner of one POSIX file descriptor (-1 for none), closed when the owner ends. Moving
// hands the descriptor on; the source is left owning none.
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  int Release() { return std::exchange(fd_, -1); }
  // errno is kept: callers read it after a failed open that they hand straight to Reset.
  void Reset(int fd = -1) {
    const int previous = std::exchange(fd_, fd);
    if (previous >= 0) {
      const int saved = errno;
      close(previous);
      errno = saved;
    }
  }
  // Closes now for a writer that must know whether its data reached the file: false with
  // errno set when the close reports an error.
  bool Close() {
    const int previous = std::exchange(fd_, -1);
    return previous < 0 || close(previous) == 0;
  }

 private:
  int fd_ = -1;
};

// A pipe: its read end and its write end. False with errno set when none can be made.
struct FdPipe {
  UniqueFd read;
  UniqueFd write;
};
inline bool MakePipe(FdPipe& pipe, int flags) {
  int ends[2];
  if (pipe2(ends, flags) != 0) return false;
  pipe.read.Reset(ends[0]);
  pipe.write.Reset(ends[1]);
  return true;
}

}  // namespace platform
