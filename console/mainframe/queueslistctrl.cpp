#include "console/mainframe/queueslistctrl.h"

#include <wx/msgdlg.h>

#include "base/exception.h"
#include "console/app/pictures.h"
#include "engine/printing/printers.h"

QueuesListCtrl::QueuesListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxValidator& validator, const wxString& name)
    : wxListCtrl(parent, id, pos, size, style, validator, name) {
  try {
    images_ = std::make_unique<wxImageList>(32, 32, true, 1);
    images_->Add(pictures::Product());
    SetImageList(images_.get(), wxIMAGE_LIST_NORMAL);
  } catch (const Exception& e) {
    wxMessageBox(e.GetMessage() + " while initialising printers list", "Velloran 3", wxOK | wxICON_ERROR | wxCENTRE,
                 parent);
  } catch (...) {
    wxMessageBox("Unknow error while initialising printers list", "Velloran 3", wxOK | wxICON_ERROR | wxCENTRE, parent);
  }
  Initialise();
}

void QueuesListCtrl::Initialise() {
  DeleteAllItems();
  try {
    long position = 0;
    for (const auto& printer : GetPrinters(true)) InsertItem(position++, wxString(printer), 0);
  } catch (const Exception& e) {
    wxMessageBox(wxString::Format("Error: %s", e.GetMessage()), "Message", wxOK | wxCENTRE);
  } catch (...) {
    wxMessageBox("Unknown exception thrown in QueuesListCtrl::Initialise", "Message", wxOK | wxCENTRE);
  }
}
