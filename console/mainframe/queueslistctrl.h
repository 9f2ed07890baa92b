#pragma once
// The upper pane of the main window: one large icon per virtual printer of the machine, the
// printer's name as its label.
#include <memory>

#include <wx/imaglist.h>
#include <wx/listctrl.h>

class QueuesListCtrl : public wxListCtrl {
 public:
  QueuesListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                 const wxValidator& validator, const wxString& name);

  // Refills the list from the spooler's virtual printers, in their sorted order.
  void Initialise();

 private:
  std::unique_ptr<wxImageList> images_;
};
