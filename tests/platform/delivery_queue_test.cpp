#include "platform/spooler/delivery_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace platform::spooler {
namespace {

// Deliveries that each take a moment, to ports named by the job: how many ran at once, all
// together and of one port, and which jobs each port had.
class SlowPorts {
 public:
  explicit SlowPorts(DWORD ports) : ports_(ports) {}

  DeliveryQueue::Road Road() {
    return {
        .portOf = [this](DWORD job) { return std::optional<std::wstring>(L"port" + std::to_wstring(job % ports_)); },
        .deliver =
            [this](DWORD job) {
              const std::wstring port = L"port" + std::to_wstring(job % ports_);
              {
                const std::lock_guard guard(lock_);
                ++running_;
                most_ = std::max(most_, running_);
                if (!busy_.insert(port).second) overlapped_ = true;
                delivered_[port].push_back(job);
              }
              std::this_thread::sleep_for(std::chrono::milliseconds(2));
              const std::lock_guard guard(lock_);
              --running_;
              busy_.erase(port);
            },
        .leftWithoutThread = [](DWORD) {}};
  }

  std::size_t Most() const { return most_; }
  bool Overlapped() const { return overlapped_; }
  const std::map<std::wstring, std::vector<DWORD>>& Delivered() const { return delivered_; }

 private:
  const DWORD ports_;
  std::mutex lock_;
  std::size_t running_ = 0;
  std::size_t most_ = 0;
  bool overlapped_ = false;
  std::set<std::wstring> busy_;
  std::map<std::wstring, std::vector<DWORD>> delivered_;
};

// However many jobs wait, at most the bound of threads deliver them, one job of a port at a
// time, and every job is delivered once, to its own port.
TEST(DeliveryQueueTest, ManyWaitingJobsTakeABoundedNumberOfThreadsOnePerPort) {
  const struct {
    DWORD ports;
    std::size_t most;
  } cases[] = {{1, 1}, {3, 3}, {40, 8}};
  for (const auto& c : cases) {
    SlowPorts ports(c.ports);
    DeliveryQueue queue(ports.Road(), 8);
    constexpr DWORD kJobs = 400;
    for (DWORD job = 0; job < kJobs; ++job) queue.Add(job);
    queue.WaitAll();
    EXPECT_LE(ports.Most(), c.most) << c.ports << " ports";
    EXPECT_FALSE(ports.Overlapped()) << c.ports << " ports";
    std::set<DWORD> delivered;
    for (const auto& [port, jobs] : ports.Delivered()) {
      for (const DWORD job : jobs) {
        EXPECT_TRUE(delivered.insert(job).second) << "job " << job << " delivered twice";
        EXPECT_EQ(port, L"port" + std::to_wstring(job % c.ports));
      }
    }
    EXPECT_EQ(delivered.size(), kJobs) << c.ports << " ports";
  }
}

// With fewer threads than ports that have jobs, the ports take turns: a port given a job while
// another has a backlog is served next, not after that backlog.
TEST(DeliveryQueueTest, PortsTakeTurnsWhateverTheirOrderAndBacklog) {
  std::mutex lock;
  std::condition_variable added;
  bool allAdded = false;
  std::vector<DWORD> order;
  DeliveryQueue queue(
      DeliveryQueue::Road{
          .portOf = [](DWORD job) { return std::optional<std::wstring>(job < 100 ? L"a" : L"b"); },
          .deliver =
              [&](DWORD job) {
                std::unique_lock guard(lock);
                added.wait(guard, [&] { return allAdded; });  // the first job holds the thread
                order.push_back(job);
              },
          .leftWithoutThread = [](DWORD) {}},
      1);
  for (const DWORD job : {1, 2, 3, 4, 101, 102}) queue.Add(job);
  {
    const std::lock_guard guard(lock);
    allAdded = true;
  }
  added.notify_all();
  queue.WaitAll();
  EXPECT_EQ(order, (std::vector<DWORD>{1, 101, 2, 102, 3, 4}));
}

}  // namespace
}  // namespace platform::spooler
