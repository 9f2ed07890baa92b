#include "platform/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <utility>

using platform::FdPipe;
using platform::MakePipe;
using platform::UniqueFd;

namespace {

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// An owner that closed a descriptor it had handed on, or kept one it was given in place of
// its own, would close another file that reuses the number.
TEST(UniqueFdTest, MovingHandsTheDescriptorOnAndEachIsClosedOnce) {
  FdPipe pipe;
  ASSERT_TRUE(MakePipe(pipe, O_CLOEXEC));
  const int readEnd = pipe.read.Get();
  const int writeEnd = pipe.write.Get();

  UniqueFd taken;
  {
    UniqueFd moved(std::move(pipe.read));
    EXPECT_FALSE(pipe.read.Valid());
    taken = std::move(moved);
    EXPECT_FALSE(moved.Valid());
  }
  EXPECT_EQ(taken.Get(), readEnd);
  EXPECT_TRUE(IsOpen(readEnd));

  taken = std::move(pipe.write);  // the read end it held goes now
  EXPECT_FALSE(IsOpen(readEnd));
  EXPECT_EQ(taken.Get(), writeEnd);
  taken = std::move(taken);
  EXPECT_TRUE(IsOpen(writeEnd));

  EXPECT_TRUE(taken.Close());
  EXPECT_FALSE(IsOpen(writeEnd));
  EXPECT_TRUE(taken.Close()) << "nothing left to close";
}

}  // namespace
