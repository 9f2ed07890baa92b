#pragma once
// Actions and editors for tests of the action list editors: a plain action with a name of its
// own, an editor that records its calls and answers as the test says, and the width of a
// text in the lists' rows.
#include <memory>
#include <string>
#include <vector>

#include <wx/settings.h>
#include <wx/window.h>

#include "engine/actions/action.h"
#include "engine/actions/action_editor.h"
#include "engine/sxp/tag.h"

class NamedTestAction : public IActionObject {
 public:
  explicit NamedTestAction(std::wstring name) : name_(std::move(name)) {}

  const Tag& GetClassTag() const override {
    static const Tag tag("NamedTestAction");
    return tag;
  }
  void WriteElement(SXP::COutStream&, const SXP::Attributes&) const override {}
  void BeginElement(SXP::IParser&, SXP::IElement&) override {}
  void EndElement(SXP::IParser&, SXP::IElement&) override {}
  void Run(JobPtr&, bool) override {}
  std::wstring GetIcon() const override { return L"writefile"; }
  std::wstring GetName() const override { return name_; }
  std::wstring GetDescription() const override { return L"description of " + name_; }
  std::wstring GetHelpText() const override { return L"help of " + name_; }

 private:
  std::wstring name_;
};

inline std::shared_ptr<IActionObject> TestAction(const std::wstring& name) {
  return std::make_shared<NamedTestAction>(name);
}

class RecordingEditor : public IActionEditor {
 public:
  struct Call {
    IActionObject* action;
    wxWindow* parent;
    EditContext context;
  };

  explicit RecordingEditor(bool answer) : answer(answer) {}

  bool Edit(IActionObject& action, wxWindow* parent, const EditContext& context) override {
    calls.push_back({&action, parent, context});
    return answer;
  }

  bool answer;
  std::vector<Call> calls;
};

// Installs an editor for the kind while the object lives.
class ScopedEditor {
 public:
  ScopedEditor(const Tag& kind, bool answer) : kind_(kind), editor(std::make_shared<RecordingEditor>(answer)) {
    InstallActionEditor(kind_, editor);
  }
  ~ScopedEditor() { InstallActionEditor(kind_, nullptr); }

 private:
  const Tag& kind_;

 public:
  std::shared_ptr<RecordingEditor> editor;
};

// The width of the text in the font of an action list's rows.
inline int RowTextWidth(const wxWindow& list, const wxString& text) {
  const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  int width = 0;
  list.GetTextExtent(text, &width, nullptr, nullptr, nullptr, &font);
  return width;
}
