#pragma once
// The upper pane of the main window: one large icon per virtual printer of the machine, the
// printer's name as its label, in rows that wrap at the pane's width and scroll down. A name
// too long for one place in the list is shown shortened, and the whole name is the item's tool
// tip; the commands read the whole name.
//
// It answers the calls of a list control that the console makes (items by index, the selected
// and focused states, item rectangles in client coordinates, hit tests) and sends the list
// control's events (item selected, deselected, activated and right-clicked, key down) with
// its own id, since the toolkit's own list control here lays large icons out in columns.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/scrolwin.h>

class QueuesListCtrl : public wxScrolledCanvas {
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

  int GetItemCount() const { return static_cast<int>(items_.size()); }
  // The shown label of the item.
  wxString GetItemText(long item) const;
  // The next item after this one (-1: from the first) that has the state (wxLIST_STATE_SELECTED
  // or wxLIST_STATE_FOCUSED; 0 for any item); -1 when none.
  long GetNextItem(long item, int geometry = wxLIST_NEXT_ALL, int state = wxLIST_STATE_DONTCARE) const;
  bool SetItemState(long item, long state, long stateMask);
  int GetItemState(long item, long stateMask) const;
  int GetSelectedItemCount() const;
  // The item's whole place, its icon or its label (wxLIST_RECT_BOUNDS, _ICON, _LABEL), in
  // client coordinates as scrolled now.
  bool GetItemRect(long item, wxRect& rect, int code = wxLIST_RECT_BOUNDS) const;
  // Scrolls so that the whole item is in view.
  bool EnsureVisible(long item);
  bool DeleteItem(long item);
  void DeleteAllItems();
  // The item at the client point, with wxLIST_HITTEST_ONITEM in the flags; -1 when none.
  long HitTest(const wxPoint& point, int& flags) const;

  // The widest label the list shows, in pixels.
  static constexpr int kMaxLabelWidth = 200;

 private:
  struct Item {
    Item(std::wstring name, wxString label) : name(std::move(name)), label(std::move(label)) {}
    std::wstring name;
    wxString label;
    bool selected = false;
    wxRect cell;  // unscrolled
  };

  wxString Label(const std::wstring& name) const;
  void LayOut();
  // The height of a row with the gap below it, and how many rows the pane shows (at least one).
  int RowStep() const;
  int RowsInView() const;
  wxRect IconRect(const wxRect& cell) const;
  wxRect LabelRect(const Item& item) const;
  bool IsItem(long item) const { return item >= 0 && item < GetItemCount(); }
  // Selects only this item (none for -1), makes it the focused one and tells the parent.
  void SelectOnly(long item);
  void Notify(wxEventType type, long item, int keyCode = 0);
  long ItemInDirection(int keyCode) const;
  // The tool tip names the printer at the point (client coordinates), or is gone when there is
  // none; ShowTipAtPointer does so for where the pointer is now, after the rows moved under it
  // (a scroll, a rename, a refill).
  void ShowTipAt(const wxPoint& position);
  void ShowTipAtPointer();

  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnFocus(wxFocusEvent& event);

  std::unique_ptr<wxImageList> images_;
  std::vector<Item> items_;
  long focused_ = -1;
  int wheelRotation_ = 0;  // of a notch begun and not yet scrolled
};
