#include "engine/actions/unknown_action.h"

#include "base/exception.h"
#include "engine/sxp/tag.h"
#include "platform/codepage.h"

namespace {

constexpr wchar_t kSource[] = L"unknown_action.cpp";

// No element of a file can bear this name ('#' cannot begin an XML name), so the tag never
// matches anything read and no editor is ever installed for it.
const Tag kUnknownActionTag("#unknown action");

}  // namespace

const Tag& UnknownAction::GetClassTag() const { return kUnknownActionTag; }

void UnknownAction::WriteElement(SXP::COutStream& stream, const SXP::Attributes&) const { element.Write(stream); }

bool UnknownAction::Edit(wxWindow*, const EditContext&) {
  throw Exception((L"The " + GetName() +
                   L" action cannot be edited: this version of Velloran does not know this kind of action. It is "
                   L"kept as it is and never run.")
                      .c_str(),
                  25, kSource);
}

std::wstring UnknownAction::GetName() const { return platform::Utf8ToWide(element.name); }

// Short enough for an action list's row.
std::wstring UnknownAction::GetDescription() const { return L"Unknown kind: kept, never run"; }
