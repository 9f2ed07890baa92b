/*
 * Both sides of handing a spool file over a byte pipe's socket, and the server calls that act on a
 * handed file. The client sends the file with HandFileOver and then blocks in WaitUntilKept. The
 * server's end receives it through ReceiveWithFile. The exported functions look the handle up as a
 * PipeEnd, then either take the file or get their own descriptor of it, and finally send the
 * answer through PipeEnd::Answer. PlaceNamedPipeHandedFile and GetNamedPipeHandedJob leave the
 * file handed, so ReceiveNamedPipeFile or a Read can still take it afterwards.
 */
#include "platform/pipes/pipe_handover.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "platform/files/placed_file.h"
#include "platform/handle.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"
#include "platform/pipes/pipe_end.h"
#include "platform/spooler/spool_files.h"

namespace platform {

namespace {

constexpr std::size_t kMostFiles = 4;          // more than one is no handover; the rest are closed
constexpr std::size_t kLongestRefusal = 1024;  // of a reason read; the rest is left out

}  // namespace

ssize_t ReceiveWithFile(int socket, void* buffer, size_t size, UniqueFd& file) {
  // Room for up to kMostFiles descriptors in one receive.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMostFiles)];
  iovec part{buffer, size};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  // MSG_DONTWAIT makes an empty socket return -1 with EAGAIN instead of blocking; MSG_CMSG_CLOEXEC
  // keeps received descriptors out of executed programs.
  const ssize_t got = recvmsg(socket, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
  if (got < 0) return got;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    // For three descriptors, cmsg_len is CMSG_LEN(12); taking away CMSG_LEN(0) leaves 12 bytes,
    // which is 3 ints.
    const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int received = -1;
      // CMSG_DATA need not be aligned for int, hence the copy.
      std::memcpy(&received, CMSG_DATA(header) + i * sizeof(int), sizeof received);
      // Only the first descriptor is kept, including one from an earlier call still in file; each
      // later one is closed at once.
      if (file.Valid()) {
        close(received);
      } else {
        file.Reset(received);
      }
    }
  }
  return got;
}

bool HandFileOver(int socket, int dataFd) {
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  unsigned char marker = kFileHanded;
  iovec part{&marker, 1};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(header), &dataFd, sizeof dataFd);
  for (;;) {
    // Success needs the one marker byte sent; MSG_NOSIGNAL turns a closed peer into EPIPE instead
    // of SIGPIPE. An interrupted send is retried.
    if (sendmsg(socket, &message, MSG_NOSIGNAL) == 1) return true;
    if (errno != EINTR) return false;
  }
}

bool WaitUntilKept(int socket, std::string& refusal) {
  refusal.clear();
  bool refused = false;
  char answer[256];
  for (;;) {
    const ssize_t got = recv(socket, answer, sizeof answer, 0);
    if (got < 0 && errno == EINTR) continue;
    // A return of 0 means the server closed its end; refusal keeps whatever reason text came
    // before that.
    if (got <= 0) return false;
    const char* end = answer + got;
    const char* reason = answer;
    if (!refused) {
      // Until a refusal is seen, a kDataKept byte anywhere in a chunk wins; chunks without either
      // marker are skipped.
      if (std::memchr(answer, kDataKept, static_cast<std::size_t>(got)) != nullptr) return true;
      reason = static_cast<const char*>(std::memchr(answer, kDataNotKept, static_cast<std::size_t>(got)));
      if (reason == nullptr) continue;
      refused = true;
      // Steps past the kDataNotKept byte, so only the reason text is appended.
      ++reason;
    }
    // Caps refusal at kLongestRefusal: with 1000 bytes held and 256 received, only 24 are
    // appended, but reading continues until close.
    refusal.append(reason,
                   std::min<std::size_t>(end - reason, kLongestRefusal - std::min(kLongestRefusal, refusal.size())));
  }
}

namespace {

// Places at path the file that the pipe's client handed over as the job's data (the job's own
// spool file itself, any other a copy: pipe.h), taking it from the pipe's end or leaving it
// handed there.
BOOL PlaceHandedFile(HANDLE pipe, const std::wstring& path, DWORD jobId, DWORD jobSize, std::uint64_t* size,
                     bool take) {
  if (size == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  const auto end = LookupHandleAs<PipeEnd>(pipe);
  if (!end) return 0;
  std::string posixPath;
  if (!MapPath(path, posixPath)) return 0;
  DWORD error = ERROR_SUCCESS;
  const UniqueFd file = take ? end->TakeHandedFile(error) : end->HandedFile(error);
  if (!file.Valid()) return Fail(error, 0);
  // The folder's descriptor anchors the *at calls below, which work on name.
  const UniqueFd folder(open(FolderOf(posixPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const std::string name = posixPath.substr(posixPath.rfind('/') + 1);
  struct stat given {};
  if (!folder.Valid() || fstat(file.Get(), &given) != 0) return FailWithErrno(), 0;
  // The size recorded is the spool file's cut to 32 bits, as the job's record holds it; 0 when
  // the spooler recorded none.
  const bool sized = jobSize != 0;
  const bool spoolFile =
      (!sized || static_cast<DWORD>(given.st_size) == jobSize) && spooler::IsSoleSpoolFile(jobId, file.Get());
  const bool placed =
      spoolFile ? PlaceFileAt(folder.Get(), name, file.Get(), ExistingName::kKeep)
                : PlaceCopyAt(folder.Get(), name, file.Get(), sized ? jobSize : UINT64_MAX, ExistingName::kKeep);
  // Because ExistingName::kKeep leaves an existing file alone, EEXIST is reported as
  // ERROR_FILE_EXISTS.
  if (!placed) return errno == EEXIST ? Fail(ERROR_FILE_EXISTS, 0) : (FailWithErrno(), 0);
  struct stat kept {};
  if (fstatat(folder.Get(), name.c_str(), &kept, AT_SYMLINK_NOFOLLOW) != 0) {
    FailWithErrno();
    unlinkat(folder.Get(), name.c_str(), 0);  // placed here, by this call
    return 0;
  }
  *size = static_cast<std::uint64_t>(kept.st_size);
  return 1;
}

}  // namespace

BOOL ReceiveNamedPipeFile(HANDLE pipe, const std::wstring& path, DWORD jobId, DWORD jobSize, std::uint64_t* size) {
  return PlaceHandedFile(pipe, path, jobId, jobSize, size, true);
}

BOOL GetNamedPipeHandedJob(HANDLE pipe, DWORD* jobId) {
  if (jobId == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  const auto end = LookupHandleAs<PipeEnd>(pipe);
  if (!end) return 0;
  DWORD error = ERROR_SUCCESS;
  const UniqueFd file = end->HandedFile(error);
  if (!file.Valid()) return Fail(error, 0);
  // A job of 0 means the file is not a spool file.
  const DWORD job = spooler::SpoolFileJob(file.Get());
  if (job == 0) return Fail(ERROR_NOT_SUPPORTED, 0);
  *jobId = job;
  return 1;
}

BOOL PlaceNamedPipeHandedFile(HANDLE pipe, const std::wstring& path, DWORD jobId, std::uint64_t* size) {
  // A jobSize of 0 skips the size check and does not limit a copy.
  return PlaceHandedFile(pipe, path, jobId, 0, size, false);
}

BOOL ConfirmNamedPipeData(HANDLE pipe) {
  const auto end = LookupHandleAs<PipeEnd>(pipe);
  return end ? end->Answer(std::string(1, static_cast<char>(kDataKept))) : 0;
}

BOOL RefuseNamedPipeData(HANDLE pipe, const std::wstring& reason) {
  const auto end = LookupHandleAs<PipeEnd>(pipe);
  // The reason is text: a control character in it would read as another answer.
  std::string answer = WideToUtf8(reason);
  // For example, "disk\nfull" becomes "disk full".
  std::replace_if(
      answer.begin(), answer.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
  return end ? end->Answer(static_cast<char>(kDataNotKept) + answer) : 0;
}

}  // namespace platform
