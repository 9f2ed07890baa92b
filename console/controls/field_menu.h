#pragma once
// The popup menu of the job fields that an action setting may contain; a chosen item yields
// its template code, such as ?ID?.
#include <wx/menu.h>

#include <string>

class FieldMenu : public wxMenu {
 public:
  FieldMenu();

  // Pops the menu up over the window at the position (client coordinates) and returns the
  // chosen code, or an empty text when the menu was dismissed.
  std::wstring ShowMenu(wxWindow* window, const wxPoint& position);

  // The code held by a menu item's label: the four characters after its first "(".
  static std::wstring CodeOfLabel(const std::wstring& label);

 private:
  void OnMenu(wxCommandEvent& event);

  std::wstring selectedCode;

  wxDECLARE_EVENT_TABLE();
};
