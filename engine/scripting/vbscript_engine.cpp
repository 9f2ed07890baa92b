/*
 * Adapts the VBScript interpreter to the scripting contract. InitNew builds a fresh interpreter
 * with this engine as its host. AddNamedItem wraps each item as a JobItem that asks the site for
 * the job on every access. ParseScriptText and SetScriptState(Connected) parse and then run the
 * code, and both hand any failure to the site through Report. Close drops the interpreter, so
 * InitNew must be called again before the engine is reused.
 */
#include "engine/scripting/vbscript_engine.h"

#include "engine/scripting/job_properties.h"
#include "engine/scripting/job_writes.h"
#include "engine/vbscript/dates.h"
#include "engine/vbscript/errors.h"
#include "engine/vbscript/interpreter.h"
#include "platform/shell/message_box.h"

namespace {

// The language's errors travel as HRESULTs of its facility.
platform::HRESULT ErrorCode(std::int32_t number) {
  // A negative number is already an HRESULT and passes through unchanged. Any other number keeps
  // its low 16 bits under 0x800A0000, so error 13 becomes 0x800A000D.
  if (number < 0) return number;
  return static_cast<platform::HRESULT>(0x800A0000u | (static_cast<std::uint32_t>(number) & 0xFFFFu));
}

// A named item of the host: the job object, fetched from the site each time it is reached, with
// the job's properties as its members (member n + 1 is property n; 0 is no default member).
class JobItem final : public vbscript::Object {
 public:
  JobItem(IActiveScriptSite* site, std::wstring name) : site_(site), name_(std::move(name)) {}

  std::wstring TypeName() const override { return L"Job"; }

  // The member id is the property's index in JobProperties plus 1, so the first property gets 1
  // and 0 stays free for "no member". The subtraction counts on FindJobProperty returning a
  // pointer into that same array.
  vbscript::MemberId FindMember(std::wstring_view lowerName) const override {
    const JobProperty* property = FindJobProperty(lowerName);
    if (property == nullptr) return vbscript::kNoMember;
    return static_cast<vbscript::MemberId>(property - JobProperties().data()) + 1;
  }

  vbscript::Variant Invoke(vbscript::MemberId member, vbscript::InvokeKind kind,
                           std::span<vbscript::Variant> arguments) override {
    // Ids from FindMember run from 1 to the property count; any other id raises a no-such-member
    // error that names the item.
    if (member <= 0 || static_cast<std::size_t>(member) > JobProperties().size()) {
      vbscript::Raise(vbscript::err::kNoSuchMember, name_);
    }
    const JobProperty& property = JobProperties()[static_cast<std::size_t>(member - 1)];
    IJob* job = nullptr;
    // The job is fetched on every call instead of being kept. If the site is null, GetItemInfo
    // fails, or it gives a null job, every access raises "object required".
    if (site_ == nullptr || site_->GetItemInfo(name_, SCRIPTINFO_IUNKNOWN, &job) != platform::S_OK || job == nullptr) {
      vbscript::Raise(vbscript::err::kObjectRequired, name_);
    }
    // A Put takes exactly one argument, converted to the property's type before it is stored, and
    // returns an empty Variant. A read takes no arguments.
    if (kind == vbscript::InvokeKind::Put) {
      if (arguments.size() != 1) vbscript::Raise(vbscript::err::kWrongArgumentCount, property.name);
      property.put(*job, ToJobValue(property.type, arguments[0]));
      return vbscript::Variant();
    }
    if (!arguments.empty()) vbscript::Raise(vbscript::err::kWrongArgumentCount, property.name);
    return ToVariant(property.get(*job));
  }

 private:
  static vbscript::Variant ToVariant(const JobValue& value) {
    // Integers, texts and dates are checked in turn, and any other value is read as a bool.
    if (const auto* number = std::get_if<std::int32_t>(&value)) return vbscript::Variant::Long(*number);
    if (const auto* text = std::get_if<std::wstring>(&value)) return vbscript::Variant::String(*text);
    if (const auto* date = std::get_if<JobDate>(&value)) {
      // A job time outside the language's dates reaches the script as the number it is.
      if (!vbscript::IsValidDate(date->value)) return vbscript::Variant::Double(date->value);
      return vbscript::Variant::Date(date->value);
    }
    return vbscript::Variant::Boolean(std::get<bool>(value));
  }

  IActiveScriptSite* site_;
  std::wstring name_;
};

void Report(IActiveScriptSite* site, const vbscript::ScriptFailure& failure) {
  if (site == nullptr) return;
  // The site counts from 1 what engines count from 0.
  ScriptErrorReport report(static_cast<std::uint32_t>(failure.line > 0 ? failure.line - 1 : 0),
                           failure.column > 0 ? failure.column - 1 : 0, failure.source, failure.description,
                           ErrorCode(failure.number));
  site->OnScriptError(report);
}

}  // namespace

VbscriptEngine::VbscriptEngine() = default;

VbscriptEngine::~VbscriptEngine() = default;

platform::HRESULT VbscriptEngine::SetScriptSite(IActiveScriptSite* site) {
  site_ = site;
  return platform::S_OK;
}

platform::HRESULT VbscriptEngine::InitNew() {
  // Each InitNew starts a new interpreter, dropping anything parsed before. The stored limit is
  // passed on because SetTimeLimit can come before the interpreter exists, as it does in
  // RunScript.
  interpreter_ = std::make_unique<vbscript::Interpreter>(static_cast<vbscript::Host*>(this));
  interpreter_->SetTimeLimit(timeLimit_);
  parsed_ = false;
  return platform::S_OK;
}

platform::HRESULT VbscriptEngine::AddNamedItem(const std::wstring& name, platform::DWORD flags) {
  if (!interpreter_) return E_UNEXPECTED;
  // Only the global-members bit of flags is looked at. Each JobItem keeps the name it later asks
  // the site about.
  interpreter_->AddNamedItem(name, vbscript::Ref<vbscript::Object>(new JobItem(site_, name)),
                             (flags & SCRIPTITEM_GLOBALMEMBERS) != 0);
  return platform::S_OK;
}

platform::HRESULT VbscriptEngine::ParseScriptText(const std::wstring& code, platform::EXCEPINFO*) {
  if (!interpreter_) return E_UNEXPECTED;
  // A parse failure is reported to the site and signalled with SCRIPT_E_REPORTED. RunScript treats
  // any code other than S_OK as failure and builds its message from the stored error.
  if (const auto failure = interpreter_->Parse(code)) {
    Report(site_, *failure);
    return SCRIPT_E_REPORTED;
  }
  parsed_ = true;
  return platform::S_OK;
}

platform::HRESULT VbscriptEngine::SetScriptState(ScriptState state) {
  // Only Connected does anything; any other state succeeds without effect. A failed run is
  // reported to the site but still returns S_OK.
  if (state != ScriptState::Connected) return platform::S_OK;
  // A run needs a successful parse since the last InitNew or Close.
  if (!interpreter_ || !parsed_) return E_UNEXPECTED;
  if (const auto failure = interpreter_->Run()) Report(site_, *failure);
  return platform::S_OK;
}

platform::HRESULT VbscriptEngine::Close() {
  interpreter_.reset();
  parsed_ = false;
  return platform::S_OK;
}

void VbscriptEngine::SetTimeLimit(std::chrono::milliseconds limit) {
  timeLimit_ = limit;
  // The limit takes effect at once on a live interpreter; otherwise it is kept for the next
  // InitNew.
  if (interpreter_) interpreter_->SetTimeLimit(limit);
}

int VbscriptEngine::MessageBox(const std::wstring& prompt, int buttons, const std::wstring& title) {
  // The message box has no owner window. The buttons value is passed to the platform unchanged,
  // and the platform's answer is returned as it is.
  return platform::MessageBoxW(nullptr, prompt, title, static_cast<unsigned>(buttons));
}
