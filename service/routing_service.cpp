#include "service/routing_service.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <new>

#include "base/exception.h"
#include "base/log.h"
#include "base/ntservice.h"
#include "engine/ports/job_restart.h"
#include "engine/ports/left_spool_files.h"
#include "engine/ports/listener_failures.h"
#include "engine/ports/taken_jobs.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "platform/spooler/spooler.h"
#include "service/listening_ports.h"
#include "service/log_pipe.h"

namespace {
constexpr wchar_t kSource[] = L"routing_service.cpp";
using Clock = std::chrono::steady_clock;
// How often the jobs that failed at the ports are looked at, to send those that are due again
// (a job whose print process was killed tells nobody), and ports that stopped are started.
constexpr std::chrono::seconds kRetryPass{2};
constexpr platform::DWORD kShortagePause = 100;
}  // namespace

RoutingService::RoutingService() : stop_(true) {}

int RoutingService::Dispatch() {
  const platform::SERVICE_TABLE_ENTRYW table[] = {{kRoutingServiceName, ServiceMain}, {nullptr, nullptr}};
  if (!platform::StartServiceCtrlDispatcherW(table)) {
    std::fprintf(stderr, "velloran-service: %s Start it with: velloran-machine service start\n",
                 platform::WideToUtf8(GetSystemErrorText(platform::GetLastError())).c_str());
    return 1;
  }
  return 0;
}

void RoutingService::ServiceMain(platform::DWORD, wchar_t**) {
  // Without the named events there is no service to run; the dispatcher then records the stop.
  try {
    RoutingService service;
    service.Run();
  } catch (const Exception& error) {
    Log::Instance().Error(L"Velloran service cannot start: " + error.GetMessage(), false, nullptr);
  } catch (...) {
    // The dispatcher runs this on a thread of its own: anything escaping would end the process.
    Log::Instance().Error(L"Velloran service cannot start: unknown exception", false, nullptr);
  }
}

void RoutingService::Run() {
  status_ = platform::RegisterServiceCtrlHandlerExW(kRoutingServiceName, OnControl, this);
  if (status_ == nullptr) throw Win32Exception(24, kSource);
  Report(platform::SERVICE_START_PENDING);
  try {
    ServedLogPipe logPipe;
    Log::Instance().Message(L"Velloran service started", false, nullptr);
    KeepLeftSpoolFiles();
    platform::RemoveOrphanSpoolFiles();
    ReloadConfiguration();
    Report(platform::SERVICE_RUNNING);

    const platform::HANDLE events[] = {stop_.GetHandle(), loadConfig_.GetHandle(), JobTakenEvent(),
                                       logPipe.ConsoleTryingToConnect()};
    for (auto nextPass = Clock::now() + kRetryPass;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(nextPass - Clock::now()).count();
      const platform::DWORD woken =
          platform::WaitForMultipleObjects(4, events, 0, static_cast<platform::DWORD>(std::max<long long>(left, 0)));
      if (woken == platform::WAIT_OBJECT_0) break;
      if (woken == platform::WAIT_FAILED) {
        // A flood of connections may leave the process no descriptor for a moment: it serves on.
        if (!IsShortageError(platform::GetLastError())) throw Win32Exception(45, kSource);
        platform::Sleep(kShortagePause);
      } else if (woken == platform::WAIT_OBJECT_0 + 1) {
        loadConfig_.Reset();
        ReloadConfiguration();
      } else if (woken == platform::WAIT_OBJECT_0 + 2) {
        SendAgainToTakingPorts();
      } else if (woken == platform::WAIT_OBJECT_0 + 3) {
        logPipe.AnswerConsole();
      }
      // Also while jobs are taken without a pause: those jobs never wake the loop by its time-out.
      if (Clock::now() >= nextPass) {
        KeepServing();
        nextPass = Clock::now() + kRetryPass;
      }
    }
    Report(platform::SERVICE_STOP_PENDING);
    StopServing();
    Log::Instance().Message(L"Velloran service stopped", false, nullptr);
  } catch (const Win32Exception& error) {
    StopOnFailure(error, error.GetErrorCode());
    return;
  } catch (const Exception& error) {
    StopOnFailure(error, platform::ERROR_INVALID_FUNCTION);
    return;
  } catch (const std::exception& error) {
    // Not one of the program's own failures (out of memory, say): the stop is still reported.
    StopOnFailure(Exception(platform::Utf8ToWide(error.what())), platform::ERROR_INVALID_FUNCTION);
    return;
  } catch (...) {
    StopOnFailure(Exception(L"unknown exception"), platform::ERROR_INVALID_FUNCTION);
    return;
  }
  Report(platform::SERVICE_STOPPED);
}

void RoutingService::StopOnFailure(const Exception& error, platform::DWORD exitCode) {
  StopServing();
  Log::Instance().Error(L"Velloran service stopped: " + error.GetMessage(), false, nullptr);
  Report(platform::SERVICE_STOPPED, exitCode);
}

void RoutingService::StopServing() {
  platform::StopStartingJobDeliveries();
  ports_.StopAll();
}

// A configuration that cannot be read leaves the last good one in force, its ports listening,
// whatever the failure (an allocation that fails for a huge value is not one of the program's
// own exceptions).
void RoutingService::ReloadConfiguration() {
  std::unique_ptr<Settings> loaded;
  try {
    loaded = LoadSettings();
  } catch (const SettingsReadError& error) {
    Log::Instance().Error(error.GetMessage(), false, nullptr);
    Log::Instance().Error(L"The configuration was not read: " + error.Reason(), false, nullptr);
    return;
  } catch (const Exception& error) {
    Log::Instance().Error(error.GetMessage(), false, nullptr);
    return;
  } catch (const std::bad_alloc&) {
    Log::Instance().Error(L"The configuration was not read: there is not enough memory for it", false, nullptr);
    return;
  } catch (const std::exception& error) {
    Log::Instance().Error(L"The configuration was not read: " + platform::Utf8ToWide(error.what()), false, nullptr);
    return;
  } catch (...) {
    Log::Instance().Error(L"The configuration was not read: unknown exception", false, nullptr);
    return;
  }
  const std::shared_ptr<Settings> next = std::move(loaded);
  for (const auto& kind : next->unknownActionKinds) {
    Log::Instance().Message(L"An action of the unknown kind \"" + platform::Utf8ToWide(kind) +
                                L"\" is kept in the configuration but never run",
                            false, nullptr);
  }
  for (const auto& warning : next->readWarnings) Log::Instance().Error(warning, false, nullptr);
  for (const auto& note : next->readNotes) Log::Instance().Message(note, false, nullptr);
  ports_.HandOver(next);
  settings_ = next;
  TakeJobTakers();  // every failed job goes now
  KeepWaitingRetries(RestartUndeliveredJobs(settings_->ports, {.all = true, .portsThatTook = {}}));
  std::erase_if(sentOnTake_, [&](const auto& sent) { return waitingRetries_.count(sent.first) == 0; });
  Log::Instance().Message(L"Configuration loaded", false, nullptr);
}

// Only the ports that had failed jobs at the last look, and each once a pass at most: a job that
// fails for reasons of its own, on a port busy with others, is not sent again with each of them.
JobsToRestart RoutingService::TakersWithWaitingJobs() {
  JobsToRestart which;
  const auto now = Clock::now();
  for (auto& taker : TakeJobTakers()) {
    if (waitingRetries_.count(taker) == 0) continue;
    auto& last = sentOnTake_[taker];
    if (now - last < kRetryPass) continue;
    last = now;
    which.portsThatTook.insert(taker);
  }
  return which;
}

void RoutingService::SendAgainToTakingPorts() {
  const JobsToRestart which = TakersWithWaitingJobs();
  if (settings_ && !which.portsThatTook.empty()) KeepWaitingRetries(RestartUndeliveredJobs(settings_->ports, which));
}

void RoutingService::KeepWaitingRetries(std::set<std::wstring> ports) {
  waitingRetries_ = std::move(ports);
  // A take by a port without failed jobs has nothing to send again: it need not wake the loop.
  NoteTakesOf(waitingRetries_);
}

void RoutingService::KeepServing() {
  ports_.RestartStopped();
  const JobsToRestart which = TakersWithWaitingJobs();
  if (settings_) KeepWaitingRetries(RestartUndeliveredJobs(settings_->ports, which));
  std::erase_if(sentOnTake_, [&](const auto& sent) { return waitingRetries_.count(sent.first) == 0; });
}

void RoutingService::Report(platform::DWORD state, platform::DWORD exitCode) {
  platform::SERVICE_STATUS status;
  status.dwCurrentState = state;
  status.dwControlsAccepted = state == platform::SERVICE_RUNNING ? platform::SERVICE_ACCEPT_STOP : 0;
  status.dwWin32ExitCode = exitCode;
  if (!platform::SetServiceStatus(status_, &status)) {
    Log::Instance().Error(L"Velloran service cannot report its state: " + GetSystemErrorText(platform::GetLastError()),
                          false, nullptr);
  }
  statusChanged_.Pulse();
}

platform::DWORD RoutingService::OnControl(platform::DWORD control, platform::DWORD, void*, void* context) {
  if (control == platform::SERVICE_CONTROL_STOP) static_cast<RoutingService*>(context)->stop_.Set();
  return 0;
}
