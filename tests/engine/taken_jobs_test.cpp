#include "engine/ports/taken_jobs.h"

#include <gtest/gtest.h>

#include "platform/kernel/wait.h"

// Takes are noted for the ports that have jobs waiting to go again only: a take by any other port
// wakes nobody, and the ports noted are told once each however many jobs they took.
TEST(TakenJobsTest, OnlyTheTakesOfPortsWithWaitingJobsAreNoted) {
  const std::wstring waiting = L"\\\\.\\pipe\\waiting";
  const std::wstring other = L"\\\\.\\pipe\\other";
  NoteTakesOf({waiting});
  TakeJobTakers();
  platform::WaitForSingleObject(JobTakenEvent(), 0);

  NoteJobTaken(other);
  EXPECT_EQ(platform::WaitForSingleObject(JobTakenEvent(), 0), platform::WAIT_TIMEOUT);
  EXPECT_TRUE(TakeJobTakers().empty());

  NoteJobTaken(waiting);
  NoteJobTaken(waiting);
  EXPECT_EQ(platform::WaitForSingleObject(JobTakenEvent(), 0), platform::WAIT_OBJECT_0);
  EXPECT_EQ(TakeJobTakers(), std::set<std::wstring>{waiting});

  NoteTakesOf({});
  NoteJobTaken(waiting);
  EXPECT_TRUE(TakeJobTakers().empty()) << "its jobs have gone meanwhile";
}
