#include "console/actions/action_catalogue.h"

#include <memory>

#include "base/exception.h"
#include "engine/actions/action_editor.h"
#include "engine/actions/actionlist.h"
#include "engine/actions/failover.h"
#include "engine/actions/loadbalancing.h"
#include "engine/actions/runas.h"
#include "engine/actions/sendmail.h"
#include "engine/delivery/reprint.h"
#include "engine/delivery/run_program.h"
#include "engine/delivery/write_file_out.h"
#include "engine/scripting/script.h"
#include "engine/sxp/tag.h"

namespace {
constexpr wchar_t kSource[] = L"action_catalogue.cpp";

// A kind of action that this version does not have: a catalogue row that can never join a
// list, so it is never run or written.
class UnbuiltAction : public IActionObject {
 public:
  UnbuiltAction(const char* element, const wchar_t* name, const wchar_t* helpText, const wchar_t* icon)
      : tag_(element), name_(name), helpText_(helpText), icon_(icon) {}

  const Tag& GetClassTag() const override { return tag_; }
  void WriteElement(SXP::COutStream&, const SXP::Attributes&) const override { Refuse(); }
  void BeginElement(SXP::IParser&, SXP::IElement&) override {}
  void EndElement(SXP::IParser&, SXP::IElement&) override {}
  void Run(JobPtr&, bool) override { Refuse(); }
  bool Edit(wxWindow*, const EditContext&) override { return false; }
  std::wstring GetIcon() const override { return icon_; }
  std::wstring GetName() const override { return name_; }
  std::wstring GetDescription() const override { return std::wstring(); }
  std::wstring GetHelpText() const override { return helpText_; }

 private:
  [[noreturn]] void Refuse() const {
    throw Exception((name_ + L" actions are not available in this version").c_str(), 31, kSource);
  }

  Tag tag_;
  std::wstring name_;
  std::wstring helpText_;
  std::wstring icon_;
};

std::shared_ptr<IActionObject> Unbuilt(const char* element, const wchar_t* name, const wchar_t* helpText,
                                       const wchar_t* icon) {
  return std::make_shared<UnbuiltAction>(element, name, helpText, icon);
}

}  // namespace

Actions BuildActionCatalogue() {
  Actions catalogue;
  catalogue.Add(std::make_shared<RePrint>());
  catalogue.Add(std::make_shared<WriteFileOut>());
  catalogue.Add(std::make_shared<LoadBalancing>());
  catalogue.Add(std::make_shared<FailOver>());
  catalogue.Add(std::make_shared<ActionList>());
  catalogue.Add(std::make_shared<RunProgram>());
  catalogue.Add(std::make_shared<Script>());
  catalogue.Add(std::make_shared<SendMail>());
  catalogue.Add(Unbuilt("Accumulate", L"Accumulate", L"Hold documents and wait for a trigger", L"accumulate"));
  catalogue.Add(std::make_shared<RunAs>());
  catalogue.Add(Unbuilt("LogMessage", L"Log Message", L"Write a message or error to the log", L"logmessage"));
  return catalogue;
}

std::wstring WhyActionCannotBeAdded(const IActionObject& prototype) {
  const std::wstring kind = L"\"" + prototype.GetName() + L"\" actions cannot be added yet: ";
  if (dynamic_cast<const UnbuiltAction*>(&prototype) != nullptr) {
    return kind + L"this version of Velloran does not have them.";
  }
  if (!FindActionEditor(prototype.GetClassTag())) return kind + L"this version of Velloran has no editor for them.";
  return std::wstring();
}
