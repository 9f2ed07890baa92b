#pragma once
// The layout in which a load-balancing group is edited: the children among which its jobs are
// spread.
#include <wx/dialog.h>

class ActionsBox;

class LoadBalanceDialog : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(LoadBalanceDialog);

 public:
  LoadBalanceDialog() = default;
  LoadBalanceDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                    const wxSize& size, long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  // Refuses a group with no printer to spread the jobs across: each of its jobs would fail.
  bool Validate() override;

  ActionsBox* actionsBox = nullptr;

 private:
  void CreateControls();

  wxDECLARE_EVENT_TABLE();
};
