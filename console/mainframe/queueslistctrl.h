#pragma once
// The upper pane of the main window: one large icon per virtual printer of the machine, the
// printer's name as its label. A name too long for one place in the list is shown shortened,
// and the whole name is the item's tool tip; the commands read the whole name.
#include <memory>
#include <string>
#include <vector>

#include <wx/imaglist.h>
#include <wx/listctrl.h>

class QueuesListCtrl : public wxListCtrl {
 public:
  QueuesListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                 const wxValidator& validator, const wxString& name);

  // Refills the list from the spooler's virtual printers, in their sorted order.
  void Initialise();
  // Shows these printers, in this order, and nothing else; the selection is gone afterwards.
  void ShowPrinters(const std::vector<std::wstring>& names);
  // Adds a printer's item at that position.
  void InsertPrinter(long position, const std::wstring& name);

  // The whole name of the item's printer.
  std::wstring GetPrinterName(long item) const;
  void SetPrinterName(long item, const std::wstring& name);
  // The item of the printer of exactly that name; -1 when none.
  long FindPrinter(const std::wstring& name) const;

  // The widest label the list shows, in pixels.
  static constexpr int kMaxLabelWidth = 200;

 private:
  wxString Label(const std::wstring& name) const;
  void OnMouseMove(wxMouseEvent& event);

  std::unique_ptr<wxImageList> images_;
  // Whole names; an item's data is its name's place here plus one (0: an item that was given
  // its label only). An entry outlives its deleted item.
  std::vector<std::wstring> names_;
};
