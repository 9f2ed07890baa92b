/*
 * Creates job objects by ProgID, through a replaceable factory kept under a lock.
 */
#include "engine/job/job.h"

#include <mutex>

#include "platform/ascii_case.h"
#include "platform/last_error.h"

namespace {

std::mutex factoryLock;
JobFactory registeredFactory;

}  // namespace

JobPtr CreateJobObject(const std::wstring& progId) {
  // Only progId is lowered, so "VLJob.Job" matches the lowercase kJobProgId.
  if (platform::AsciiLower(progId) != kJobProgId) return platform::Fail(platform::ERROR_MOD_NOT_FOUND, JobPtr());
  JobFactory factory;
  {
    std::lock_guard guard(factoryLock);
    // The factory is copied under the lock and called outside it, so it may call SetJobFactory
    // without deadlock.
    factory = registeredFactory;
  }
  return JobPtr(factory ? factory() : std::make_shared<IJob>());
}

JobFactory SetJobFactory(JobFactory factory) {
  std::lock_guard guard(factoryLock);
  std::swap(registeredFactory, factory);
  return factory;
}
