/*
 * Builds and drives a throwaway machine for the benchmarks: the constructor makes a unique folder,
 * runs the tool's init there and adds the requested virtual printers, and the destructor stops the
 * service and deletes the folder. Tool runs the machine tool as a child process pinned to that
 * folder with --root, while Select points this process's own spooler calls at it through an
 * environment variable. The free functions measure from outside: finding a virtual printer's
 * socket and the process serving it, reading that process's memory and threads, and timing one
 * printed document.
 */
#include "support/service_machine.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/ntservice.h"
#include "base/printer_handle.h"
#include "engine/changes/change_progress.h"
#include "engine/changes/printer_changes.h"
#include "engine/changes/step_transaction.h"
#include "engine/delivery/write_file_out.h"
#include "engine/ports/pipe_port.h"
#include "platform/files/path_map.h"
#include "platform/services/service_table.h"
#include "platform/spooler/spooler.h"
#include "platform/unique_fd.h"

namespace bench {

namespace {

constexpr std::size_t kWriteBlock = 1u << 20;

// Change steps report progress through this; the benchmarks discard it.
class NoProgress : public IChangeProgress {
 public:
  void Update(int, const std::wstring&) override {}
};

}  // namespace

ServiceMachine::ServiceMachine(const std::vector<std::wstring>& virtualPrinters) {
  const char* temporary = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; mkdtemp replaces the trailing XXXXXX in place, which is why
  // the pattern's own buffer is passed.
  std::string pattern =
      std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/var/tmp") + "/velloran-benchmark-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder in " + pattern);
  root_ = pattern;
  Tool({"init"});
  Select();
  for (const auto& name : virtualPrinters) AddVirtualPrinter(name, Actions());
}

void ServiceMachine::AddVirtualPrinter(const std::wstring& name, Actions actions) const {
  Select();
  // CreateVirtualPrinter only records its steps in the transaction; they take effect at Commit,
  // which a throw from the creation skips.
  StepTransaction transaction;
  NoProgress progress;
  CreateVirtualPrinter(transaction, {name, L"Velloran PostScript", std::move(actions), L""}, progress);
  transaction.Commit();
}

ServiceMachine::~ServiceMachine() {
  try {
    // Tool throws when the command fails, for example when no service was started; the destructor
    // must not throw, so that failure is swallowed.
    Tool({"service", "stop"});
  } catch (const std::exception&) {
    // not running
  }
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

Clock::duration ServiceMachine::Tool(std::vector<std::string> words) const {
  // The words are taken by value, so adding the tool path and --root here leaves the caller's
  // vector unchanged.
  words.insert(words.begin(), {VELLORAN_MACHINE_TOOL, "--root", root_});
  return Run(words);
}

void ServiceMachine::Select() const { setenv("VELLORAN_MACHINE", root_.c_str(), 1); }

double ServiceMachine::ServiceCpuMilliseconds() const {
  Select();
  pid_t service = 0;
  // The callback only copies the pid out of the record; if it never runs, the pid stays 0 and is
  // reported below as no service.
  platform::UpdateServiceRecord(kRoutingServiceName, [&](platform::ServiceRecord& record) {
    service = record.process.pid;
    return true;
  });
  clockid_t clock{};
  timespec spent{};
  if (service == 0 || clock_getcpuclockid(service, &clock) != 0 || clock_gettime(clock, &spent) != 0)
    throw std::runtime_error("the service does not run");
  // For example, 2 s and 500,000,000 ns of processor time give 2,500 ms.
  return static_cast<double>(spent.tv_sec) * 1e3 + static_cast<double>(spent.tv_nsec) / 1e6;
}

std::size_t ServiceMachine::LogCount(const std::string& text) const {
  std::ifstream log(Path("vllog.txt"), std::ios::binary);
  // A missing log reads as empty, so the count is then 0.
  const std::string entries(std::istreambuf_iterator<char>(log), {});
  std::size_t count = 0;
  // The next search starts one byte after the last match, so overlapping matches all count: "aa"
  // occurs twice in "aaa".
  for (auto at = entries.find(text); at != std::string::npos; at = entries.find(text, at + 1)) ++count;
  return count;
}

Actions WriteEachJobTo(const std::string& folder, const std::wstring& fileName) {
  auto write = std::make_shared<WriteFileOut>();
  write->Path = platform::ToWindowsPath(folder) + L"\\" + fileName;
  Actions actions;
  actions.Add(write);
  return actions;
}

std::string SocketOfVirtualPrinter(const std::wstring& printerName) {
  std::string socketPath;
  if (!platform::PipeSocketPath(PipePortName(printerName), socketPath)) throw std::runtime_error("no pipe path");
  return socketPath;
}

platform::UniqueFd ConnectTo(const std::string& socketPath) {
  platform::UniqueFd connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address is zeroed, and at most sun_path's size minus one bytes are copied, so its last
  // byte remains the terminator.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  if (!connection.Valid() || connect(connection.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    return {};
  return connection;
}

pid_t ServerOf(const std::string& socketPath) {
  const platform::UniqueFd connection = ConnectTo(socketPath);
  ucred server{};
  socklen_t size = sizeof server;
  // On Linux, SO_PEERCRED reports the process that was on the listening side when the connection
  // was made.
  if (!connection.Valid() || getsockopt(connection.Get(), SOL_SOCKET, SO_PEERCRED, &server, &size) != 0)
    throw std::runtime_error("cannot reach the pipe's server");
  return server.pid;
}

Footprint FootprintOf(pid_t process) {
  Footprint footprint;
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  if (!status) throw std::runtime_error("cannot read what the process holds");
  for (std::string line; std::getline(status, line);) {
    // The prefixes are tested with rfind at position 0; the offsets 8 and 6 are their lengths, and
    // strtod skips the spaces that follow. A line that is missing leaves its field at 0.
    if (line.rfind("Threads:", 0) == 0) footprint.threads = std::strtod(line.c_str() + 8, nullptr);
    // VmRSS is given in kB, so "VmRSS: 20480 kB" gives 20.0 MB.
    if (line.rfind("VmRSS:", 0) == 0) footprint.megabytes = std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return footprint;
}

Clock::duration Print(const std::wstring& printerName, const std::string& data) {
  // The clock starts before the open, so the figure covers opening, writing, ending the document
  // and waiting for delivery.
  const auto started = Clock::now();
  PrinterHandle owner;
  if (owner.Open(printerName, nullptr) != platform::ERROR_SUCCESS) throw std::runtime_error("cannot open the printer");
  const platform::HANDLE printer = owner.Get();
  const platform::DOC_INFO_1W document{L"benchmark.prn", L"", L"RAW"};
  if (platform::StartDocPrinterW(printer, 1, &document) == 0) throw std::runtime_error("cannot start the document");
  // Data goes in blocks of 1 MiB: a 256 MB job takes 256 writes, and a 1 KB job takes one of 1,024
  // bytes. Empty data writes nothing but still starts and ends a document.
  for (std::size_t at = 0; at < data.size(); at += kWriteBlock) {
    const auto size = static_cast<platform::DWORD>(std::min(kWriteBlock, data.size() - at));
    platform::DWORD written = 0;
    if (!platform::WritePrinter(printer, data.data() + at, size, &written))
      throw std::runtime_error("cannot write the job");
  }
  if (!platform::EndDocPrinter(printer)) throw std::runtime_error("cannot end the document");
  owner.Close();
  platform::WaitForJobDeliveries();
  return Clock::now() - started;
}

}  // namespace bench
