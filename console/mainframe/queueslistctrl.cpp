#include "console/mainframe/queueslistctrl.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/msgdlg.h>

#include "base/exception.h"
#include "console/app/message_wrapping.h"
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
  // The mouse moves over the list's inner window, whose events do not reach the list itself.
  for (wxWindow* inner : GetChildren()) inner->Bind(wxEVT_MOTION, &QueuesListCtrl::OnMouseMove, this);
  Initialise();
}

void QueuesListCtrl::Initialise() {
  ShowPrinters({});
  try {
    ShowPrinters(GetPrinters(true));
  } catch (const Exception& e) {
    wxMessageBox(wxString::Format("Error: %s", e.GetMessage()), "Message", wxOK | wxCENTRE);
  } catch (...) {
    wxMessageBox("Unknown exception thrown in QueuesListCtrl::Initialise", "Message", wxOK | wxCENTRE);
  }
}

void QueuesListCtrl::ShowPrinters(const std::vector<std::wstring>& names) {
  DeleteAllItems();
  names_.clear();
  for (const auto& name : names) InsertPrinter(GetItemCount(), name);
}

void QueuesListCtrl::InsertPrinter(long position, const std::wstring& name) {
  names_.push_back(name);
  const long item = InsertItem(position, Label(name), 0);
  SetItemData(item, static_cast<long>(names_.size()));
}

std::wstring QueuesListCtrl::GetPrinterName(long item) const {
  const auto place = static_cast<std::size_t>(GetItemData(item));
  return place > 0 && place <= names_.size() ? names_[place - 1] : GetItemText(item).ToStdWstring();
}

void QueuesListCtrl::SetPrinterName(long item, const std::wstring& name) {
  const auto place = static_cast<std::size_t>(GetItemData(item));
  if (place > 0 && place <= names_.size()) names_[place - 1] = name;
  SetItemText(item, Label(name));
  // The list keeps each item's size from when it was laid out and lays items out again only
  // when told that their spacing changed: without it a longer name would be cut to the width
  // of the one before.
  SetItemSpacing(GetItemSpacing().x);
}

long QueuesListCtrl::FindPrinter(const std::wstring& name) const {
  for (long item = 0; item < GetItemCount(); ++item) {
    if (GetPrinterName(item) == name) return item;
  }
  return -1;
}

wxString QueuesListCtrl::Label(const std::wstring& name) const {
  // A label wider than the list would push every other printer out of reach; the middle goes,
  // since names that share a beginning often differ at their end.
  wxClientDC dc(const_cast<QueuesListCtrl*>(this));
  dc.SetFont(GetFont());
  return wxControl::Ellipsize(name, dc, wxELLIPSIZE_MIDDLE, kMaxLabelWidth, wxELLIPSIZE_FLAGS_NONE);
}

void QueuesListCtrl::OnMouseMove(wxMouseEvent& event) {
  event.Skip();
  auto* inner = static_cast<wxWindow*>(event.GetEventObject());
  int flags = 0;
  const long item = HitTest(event.GetPosition(), flags);
  // A tool tip, too, breaks its lines only between words.
  const wxString tip = item >= 0 ? wxString(WithLineBreakChances(GetPrinterName(item))) : wxString();
  if (inner->GetToolTipText() == tip) return;
  if (tip.empty()) {
    inner->UnsetToolTip();
  } else {
    inner->SetToolTip(tip);
  }
}
