#include "console/scripts/script_run_thread.h"

#include <wx/app.h>

#include <condition_variable>
#include <mutex>
#include <optional>

#include "base/exception.h"
#include "base/log.h"
#include "engine/job/job.h"
#include "engine/scripting/scriptsite.h"
#include "platform/shell/message_box.h"

namespace {

// Moved out of the editor's controller, whose name its messages carry.
constexpr wchar_t kSource[] = L"scripteditordialogcontroller.cpp";

// Runs the script on a new job object filled from the sample values; throws Exception with the
// message of its failure.
void RunOnSampleJob(const std::wstring& code, const std::wstring& language, const TestFields& fields, wxWindow* owner) {
  // The job writes its entries here, each shown over the editor; the log outlives the job.
  ConsoleLog log(owner);
  JobPtr job = CreateJobObject(kJobProgId);
  if (!job) throw Win32Exception(290, kSource);
  job->PutLog(&log);
  job->PutPrintFilePath(fields.PrintFilePath);
  job->PutDocument(fields.DocumentName);
  job->PutSerialNumber(fields.SerialNumber);
  job->PutID(fields.ID);
  job->PutDataType(fields.DataType);
  job->PutTotalPages(fields.TotalPages);
  job->PutCopies(fields.Copies);
  job->PutPrinterName(fields.PrinterName);
  ScriptSite site;
  site.RunScript(code, language, &*job, false);
  job.Release();
}

}  // namespace

// What the run's thread and the main thread share; it outlives whichever of them ends last.
struct ScriptRunThread::Shared {
  std::mutex lock;
  std::condition_variable answered;
  // The editor no longer waits for the run.
  bool abandoned = false;
  Ended ended;

  // Shows the box on the main thread and waits for its answer there.
  static int Carry(const std::shared_ptr<Shared>& shared, std::function<int()> show) {
    auto answer = std::make_shared<std::optional<int>>();
    wxTheApp->CallAfter([shared, show = std::move(show), answer] {
      const int pressed = shared->IsAbandoned() ? platform::IDCANCEL : show();
      {
        std::lock_guard guard(shared->lock);
        *answer = pressed;
      }
      shared->answered.notify_all();
    });
    std::unique_lock guard(shared->lock);
    shared->answered.wait(guard, [&] { return answer->has_value() || shared->abandoned; });
    return answer->has_value() ? **answer : platform::IDCANCEL;
  }

  bool IsAbandoned() {
    std::lock_guard guard(lock);
    return abandoned;
  }
};

ScriptRunThread::ScriptRunThread(std::wstring code, std::wstring language, const TestFields& fields, wxWindow* owner,
                                 Ended ended)
    : shared_(std::make_shared<Shared>()) {
  shared_->ended = std::move(ended);
  thread_ = std::thread([shared = shared_, code = std::move(code), language = std::move(language), fields, owner] {
    platform::SetThreadMessageBoxCarrier(
        [shared](std::function<int()> show) { return Shared::Carry(shared, std::move(show)); });
    std::wstring failure;
    try {
      RunOnSampleJob(code, language, fields, owner);
    } catch (const Exception& error) {
      failure = error.GetMessage();
    } catch (...) {
      failure = L"The script could not be run";
    }
    wxTheApp->CallAfter([shared, failure] {
      if (!shared->IsAbandoned()) shared->ended(failure);
    });
  });
}

ScriptRunThread::~ScriptRunThread() {
  {
    std::lock_guard guard(shared_->lock);
    shared_->abandoned = true;
  }
  shared_->answered.notify_all();
  thread_.join();
}
