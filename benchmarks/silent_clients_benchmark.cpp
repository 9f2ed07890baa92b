// What silent clients cost the routing service: on a temporary machine with the service running
// and one virtual printer whose lists are empty, this process takes every instance of the
// printer's pipe (255) and sends nothing on them, as a hostile local program may. It prints the
// service's resident memory before, while they hold the instances and after they have gone, and
// how long a 1 KB job printed meanwhile waits until the service has confirmed it.
//
//   silent_clients_benchmark [N]        N rounds (default 3); the figures are medians
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/pipes/pipe.h"
#include "platform/pipes/pipe_opening.h"
#include "platform/unique_fd.h"
#include "support/service_machine.h"
#include "support/timing.h"

namespace {

constexpr const wchar_t* kPrinter = L"Silent";
constexpr int kAnswerWait = 1000;  // ms

// An instance of the pipe, held without a word; none when the service gives none now.
platform::UniqueFd TakeInstance(const std::string& socketPath) {
  platform::UniqueFd connection = bench::ConnectTo(socketPath);
  pollfd answered{connection.Get(), POLLIN, 0};
  unsigned char answer = 0;
  if (!connection.Valid() || send(connection.Get(), &platform::kAskInstance, 1, MSG_NOSIGNAL) != 1 ||
      poll(&answered, 1, kAnswerWait) != 1 || recv(connection.Get(), &answer, 1, 0) != 1 ||
      answer != platform::kInstanceGiven) {
    return {};
  }
  return connection;
}

struct Round {
  double before = 0;
  double holding = 0;
  double after = 0;
  double jobWait = 0;  // ms
};

// Every instance of the pipe, taken and held without a word by a child process (a client of
// this process would be taken for the jobs it prints) until the parent says so.
class SilentClients {
 public:
  explicit SilentClients(const std::string& socketPath) {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("cannot make pipes");
    child_ = fork();
    if (child_ == 0) {
      close(toChild[1]);
      close(fromChild[0]);
      std::vector<platform::UniqueFd> silent;
      while (silent.size() < platform::PIPE_UNLIMITED_INSTANCES) {
        platform::UniqueFd instance = TakeInstance(socketPath);
        if (instance.Valid()) {
          silent.push_back(std::move(instance));
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the next listener is on its way
        }
      }
      const char taken = 't';
      char release = 0;
      _exit(write(fromChild[1], &taken, 1) == 1 && read(toChild[0], &release, 1) >= 0 ? 0 : 1);
    }
    close(toChild[0]);
    close(fromChild[1]);
    release_.Reset(toChild[1]);
    const platform::UniqueFd taken(fromChild[0]);
    char word = 0;
    if (child_ < 0 || read(taken.Get(), &word, 1) != 1) throw std::runtime_error("the silent clients failed");
  }
  ~SilentClients() {
    release_.Reset();
    int status = 0;
    waitpid(child_, &status, 0);
  }
  SilentClients(const SilentClients&) = delete;
  SilentClients& operator=(const SilentClients&) = delete;

 private:
  pid_t child_ = -1;
  platform::UniqueFd release_;
};

Round Measure(const std::string& socketPath, pid_t service) {
  Round round;
  round.before = bench::FootprintOf(service).megabytes;
  {
    const SilentClients silent(socketPath);
    round.holding = bench::FootprintOf(service).megabytes;
    round.jobWait = bench::Milliseconds(bench::Print(kPrinter, std::string(1024, 'j')));
  }
  std::this_thread::sleep_for(std::chrono::seconds(6));  // every silent client dropped
  round.after = bench::FootprintOf(service).megabytes;
  return round;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  return bench::Main("silent_clients_benchmark", [&] {
    const bench::ServiceMachine machine({kPrinter});
    machine.Tool({"service", "start"});
    const std::string socketPath = bench::SocketOfVirtualPrinter(kPrinter);
    const pid_t service = bench::ServerOf(socketPath);
    std::vector<double> before, holding, after, jobWait;
    for (int round = 0; round < rounds; ++round) {
      const Round measured = Measure(socketPath, service);
      before.push_back(measured.before);
      holding.push_back(measured.holding);
      after.push_back(measured.after);
      jobWait.push_back(measured.jobWait);
    }
    std::printf("%d rounds of %u silent clients holding every pipe instance (medians)\n", rounds,
                platform::PIPE_UNLIMITED_INSTANCES);
    std::printf("service memory before  %8.1f MB\n", bench::Median(before));
    std::printf("service memory holding %8.1f MB\n", bench::Median(holding));
    std::printf("service memory after   %8.1f MB\n", bench::Median(after));
    std::printf("a 1 KB job waits       %8.1f ms\n", bench::Median(jobWait));
    return 0;
  });
}
