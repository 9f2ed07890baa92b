/*
 * Builds the menu from kFields, labelling each item "Caption (CODE)" with ids from 1 in table
 * order. ShowMenu clears the last choice and pops the menu up. OnMenu then reads the code back out
 * of the chosen item's label, and ShowMenu returns it.
 */
#include "console/controls/field_menu.h"

namespace {

struct Field {
  const wchar_t* code;
  const wchar_t* caption;
};

// Menu order; item ids are 1 and up in this order.
constexpr Field kFields[] = {
    {L"?ID?", L"Job Identifier"},
    {L"?PN?", L"Printer Name"},
    {L"?SN?", L"Serial Number"},
    {L"?MN?", L"Machine Name"},
    {L"?UN?", L"User Name"},
    {L"?DN?", L"Document Name"},
    {L"?DX?", L"Document Name [no file extension]"},
    {L"?DY?", L"Document Name [no folders and no extension]"},
    {L"?NN?", L"Notify Name"},
    {L"?DT?", L"Data Type"},
    {L"?DR?", L"Driver Name"},
    {L"?TP?", L"Total Pages"},
    {L"?PR?", L"Priority"},
    {L"?SI?", L"Size"},
    {L"?PF?", L"Raw Print File Path"},
    {L"?SE?", L"Time - Seconds"},
    {L"?MI?", L"Time - Minutes"},
    {L"?HO?", L"Time - Hours"},
    {L"?DA?", L"Date - Day"},
    {L"?MO?", L"Date - Month"},
    {L"?YE?", L"Date - Year"},
    {L"?WD?", L"Date - Weekday"},
    {L"?OR?", L"Orientation"},
    {L"?PW?", L"Paper Width"},
    {L"?PL?", L"Paper Length"},
    {L"?PS?", L"Paper Size"},
};

constexpr int kFirstItemId = 1;
// The handled range of 1 to 1000 covers all 26 item ids with room to spare.
constexpr int kLastHandledId = 1000;

}  // namespace

wxBEGIN_EVENT_TABLE(FieldMenu, wxMenu)
  EVT_MENU_RANGE(kFirstItemId, kLastHandledId, FieldMenu::OnMenu)
wxEND_EVENT_TABLE()

FieldMenu::FieldMenu() {
  int id = kFirstItemId;
  for (const Field& field : kFields) {
    // For example, the first item gets id 1 and the label "Job Identifier (?ID?)".
    Append(id++, wxString::Format(L"%s (%s)", field.caption, field.code));
  }
}

std::wstring FieldMenu::ShowMenu(wxWindow* window, const wxPoint& position) {
  // The choice is cleared first, so a menu dismissed without a choice returns an empty text.
  selectedCode.clear();
  window->PopupMenu(this, position);
  return selectedCode;
}

std::wstring FieldMenu::CodeOfLabel(const std::wstring& label) {
  // For "Printer Name (?PN?)", the "(" is at index 13, so substr(14, 4) yields "?PN?". A label
  // without "(" yields an empty text.
  const auto open = label.find(L'(');
  if (open == std::wstring::npos) return std::wstring();
  return label.substr(open + 1, 4);
}

// The code is taken from the chosen item's label, not from kFields by its id.
void FieldMenu::OnMenu(wxCommandEvent& event) { selectedCode = CodeOfLabel(GetLabel(event.GetId()).ToStdWstring()); }
