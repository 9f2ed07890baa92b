/*
 * Implements the test probe action. Register adds a factory for the TestProbe element. Run writes
 * one log line describing the job and then holds the job for pauseMilliseconds. WriteElement and
 * EndElement store the label and the pause as child elements and read them back; a label equal to
 * kFailToLoad makes reading fail with std::bad_alloc.
 */
#include "tests/probe_service/service_probe.h"

#include <chrono>
#include <new>
#include <thread>

#include "base/files.h"
#include "base/log.h"
#include "engine/actions/action_factory.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/tag.h"

namespace {
const Tag kProbeTag("TestProbe");
const Tag kLabelTag("Label");
const Tag kPauseTag("PauseMilliseconds");
}  // namespace

void ServiceProbe::Register() {
  // The function-local static runs the registration once per process, however many times Register
  // is called.
  static const bool registered = [] {
    RegisterActionKind(kProbeTag, [] { return std::shared_ptr<IActionObject>(std::make_shared<ServiceProbe>()); });
    return true;
  }();
  (void)registered;
}

void ServiceProbe::Run(JobPtr& job, bool lastAction) {
  const auto flag = [](bool value) { return std::wstring(value ? L"1" : L"0"); };
  Log::Instance().Message(
      L"Probe " + label + L" ran: ID=" + std::to_wstring(job->GetID()) + L" Size=" + std::to_wstring(job->GetSize()) +
          L" TotalPages=" + std::to_wstring(job->GetTotalPages()) + L" Copies=" + std::to_wstring(job->GetCopies()) +
          L" Color=" + flag(job->GetColor()) + L" Duplex=" + flag(job->GetDuplex()) + L" Last=" + flag(lastAction) +
          L" SpoolFile=" + (FileExists(job->GetPrintFilePath()) ? L"present" : L"missing") + L" Document=" +
          job->GetDocument(),
      false, nullptr);
  // The sleep comes after the log line, so a test sees the line while the job is still held.
  std::this_thread::sleep_for(std::chrono::milliseconds(pauseMilliseconds));
}

const Tag& ServiceProbe::GetClassTag() const { return kProbeTag; }

void ServiceProbe::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kProbeTag, attributes);
  stream.WriteText(kLabelTag, label);
  stream.WriteInt(kPauseTag, pauseMilliseconds);
  stream.CloseTag(kProbeTag);
}

void ServiceProbe::EndElement(SXP::IParser&, SXP::IElement& element) {
  if (element.IsA(kLabelTag)) {
    element.ReadText(label);
    // The throw comes after the label is stored, so loading a probe saved with this label fails as
    // an allocation failure would.
    if (label == kFailToLoad) throw std::bad_alloc();
  } else if (element.IsA(kPauseTag)) {
    pauseMilliseconds = element.ReadInt();
  }
}
