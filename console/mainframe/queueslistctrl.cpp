/*
 * Shows one large icon per printer in rows that wrap at the pane's width, while answering the
 * calls and sending the events of a list control. Each Item keeps the whole name, a shortened
 * label, a selected flag and its cell in unscrolled coordinates; focused_ is the focused item's
 * index, or -1. Each change to which printers are shown or to their names ends in LayOut. LayOut
 * measures the labels, places the cells through LayOutIconRows, makes one scroll step one row,
 * sets the virtual height, repaints and updates the tool tip. Mouse and key handlers turn input
 * into SelectOnly, EnsureVisible and Notify.
 */
#include "console/mainframe/queueslistctrl.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>

#include "base/exception.h"
#include "console/app/message_wrapping.h"
#include "console/app/pictures.h"
#include "console/mainframe/icon_rows.h"
#include "engine/printing/printers.h"

namespace {

// The size of the image list's pictures and of the square each icon is drawn in.
constexpr int kIconSize = 32;
// Around the icon, inside its cell.
constexpr int kIconMargin = 4;
// Between two cells, and between the cells and the pane's edges.
constexpr int kGap = 6;
// Around a label's text, where its selection shows.
constexpr int kLabelMargin = 3;
// Short names share one width, so that their icons stand in even columns.
constexpr int kNarrowestCell = 76;

}  // namespace

// wxWANTS_CHARS brings the arrow and Enter keys to OnKeyDown. A full repaint on resize is needed
// because the rows rewrap whenever the width changes.
QueuesListCtrl::QueuesListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxValidator& validator, const wxString& name)
    : wxScrolledCanvas(parent, id, pos, size, style | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE, name) {
  SetValidator(validator);
  // OnPaint clears and draws the whole window itself, which wxAutoBufferedPaintDC requires, so
  // there is no separate erase.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
  // A scroll bar that shows only while the pointer is over it tells no one that more printers
  // are below; one that is always there keeps the width the rows wrap at from changing too.
  ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_ALWAYS);
  // Only when the handle is a GTK scrolled window: with overlay scrolling off, the scroll bar
  // takes its own width next to the rows.
  if (GTK_IS_SCROLLED_WINDOW(GetHandle())) {
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(GetHandle()), FALSE);
  }
  Bind(wxEVT_PAINT, &QueuesListCtrl::OnPaint, this);
  Bind(wxEVT_SIZE, &QueuesListCtrl::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &QueuesListCtrl::OnMouse, this);
  Bind(wxEVT_LEFT_DCLICK, &QueuesListCtrl::OnMouse, this);
  Bind(wxEVT_RIGHT_DOWN, &QueuesListCtrl::OnMouse, this);
  Bind(wxEVT_MOTION, &QueuesListCtrl::OnMouseMove, this);
  Bind(wxEVT_MOUSEWHEEL, &QueuesListCtrl::OnWheel, this);
  Bind(wxEVT_KEY_DOWN, &QueuesListCtrl::OnKeyDown, this);
  Bind(wxEVT_SET_FOCUS, &QueuesListCtrl::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &QueuesListCtrl::OnFocus, this);
  // A failure is reported in a box over the parent, and the control goes on; OnPaint draws icons
  // only while images_ is set.
  try {
    images_ = std::make_unique<wxImageList>(kIconSize, kIconSize, true, 1);
    images_->Add(pictures::Product());
  } catch (const Exception& e) {
    wxMessageBox(e.GetMessage() + " while initialising printers list", "Velloran 3", wxOK | wxICON_ERROR | wxCENTRE,
                 parent);
  } catch (...) {
    wxMessageBox("Unknow error while initialising printers list", "Velloran 3", wxOK | wxICON_ERROR | wxCENTRE, parent);
  }
  // Runs last, after the handlers are bound and the image list exists, so the first layout and
  // paint find them.
  Initialise();
}

// Clearing first means that if GetPrinters throws, the list shows no printers rather than the ones
// it held before.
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

// New Items start unselected, so the selection is gone, but no deselected events are sent for it.
void QueuesListCtrl::ShowPrinters(const std::vector<std::wstring>& names) {
  items_.clear();
  focused_ = -1;
  for (const auto& name : names) items_.emplace_back(name, Label(name));
  LayOut();
}

// An out-of-range position is clamped: with 3 items, 7 appends at 3 and -2 inserts at 0. With the
// focus on item 1 and an insert at 1, focused_ becomes 2, which is still the same printer.
void QueuesListCtrl::InsertPrinter(long position, const std::wstring& name) {
  position = std::clamp(position, 0L, static_cast<long>(items_.size()));
  items_.emplace(items_.begin() + position, name, Label(name));
  if (focused_ >= position) ++focused_;
  LayOut();
}

// Any index out of range gives an empty string.
std::wstring QueuesListCtrl::GetPrinterName(long item) const {
  return IsItem(item) ? items_[static_cast<std::size_t>(item)].name : std::wstring();
}

void QueuesListCtrl::SetPrinterName(long item, const std::wstring& name) {
  if (!IsItem(item)) return;
  Item& changed = items_[static_cast<std::size_t>(item)];
  changed.name = name;
  changed.label = Label(name);
  LayOut();
}

// A linear search on the whole name, not the label; with duplicate names the first index wins.
long QueuesListCtrl::FindPrinter(const std::wstring& name) const {
  for (long item = 0; item < GetItemCount(); ++item) {
    if (GetPrinterName(item) == name) return item;
  }
  return -1;
}

wxString QueuesListCtrl::GetItemText(long item) const {
  return IsItem(item) ? items_[static_cast<std::size_t>(item)].label : wxString();
}

// The geometry argument is ignored. The search starts after item, clamped to 0, so -1 starts at
// the first item. With items 0 to 4 and item 2 selected, GetNextItem(-1, wxLIST_NEXT_ALL,
// wxLIST_STATE_SELECTED) gives 2.
long QueuesListCtrl::GetNextItem(long item, int, int state) const {
  for (long next = std::max(item + 1, 0L); next < GetItemCount(); ++next) {
    if (state == wxLIST_STATE_DONTCARE || GetItemState(next, state) != 0) return next;
  }
  return -1;
}

// Only the selected and focused bits count. Selecting goes through SelectOnly, so every other item
// is deselected with events and the item becomes the focused one too. A focus change alone sends
// no event. Returns false for an index out of range.
bool QueuesListCtrl::SetItemState(long item, long state, long stateMask) {
  if (!IsItem(item)) return false;
  if ((stateMask & wxLIST_STATE_SELECTED) != 0) {
    if ((state & wxLIST_STATE_SELECTED) != 0) {
      SelectOnly(item);  // one printer at a time; the selected one is also the focused one
    } else if (items_[static_cast<std::size_t>(item)].selected) {
      items_[static_cast<std::size_t>(item)].selected = false;
      Notify(wxEVT_LIST_ITEM_DESELECTED, item);
    }
  }
  if ((stateMask & wxLIST_STATE_FOCUSED) != 0) {
    if ((state & wxLIST_STATE_FOCUSED) != 0) {
      focused_ = item;
    } else if (focused_ == item) {
      focused_ = -1;
    }
  }
  Refresh();
  return true;
}

// The result keeps only the bits asked for in stateMask; out of range gives 0.
int QueuesListCtrl::GetItemState(long item, long stateMask) const {
  if (!IsItem(item)) return 0;
  int state = items_[static_cast<std::size_t>(item)].selected ? wxLIST_STATE_SELECTED : 0;
  if (focused_ == item) state |= wxLIST_STATE_FOCUSED;
  return state & static_cast<int>(stateMask);
}

int QueuesListCtrl::GetSelectedItemCount() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Item& item) { return item.selected; }));
}

// Any other code gives the whole cell. The result is shifted by the scroll: a cell at y 200, with
// two rows of 80 pixels scrolled away, comes back at y 40.
bool QueuesListCtrl::GetItemRect(long item, wxRect& rect, int code) const {
  if (!IsItem(item)) return false;
  const Item& shown = items_[static_cast<std::size_t>(item)];
  rect = code == wxLIST_RECT_ICON ? IconRect(shown.cell) : code == wxLIST_RECT_LABEL ? LabelRect(shown) : shown.cell;
  rect.SetPosition(CalcScrolledPosition(rect.GetPosition()));
  return true;
}

// The scroll unit is one RowStep, so dividing the unscrolled top by it gives the row to scroll to.
// With 3 rows in view, the view at row 0 and the item on row 5, the view moves to row 3, which
// shows rows 3 to 5.
bool QueuesListCtrl::EnsureVisible(long item) {
  if (!IsItem(item)) return false;
  const int row = items_[static_cast<std::size_t>(item)].cell.y / RowStep();
  const int rowsInView = RowsInView();
  const int top = GetViewStart().y;
  if (row < top) {
    Scroll(-1, row);
  } else if (row >= top + rowsInView) {
    Scroll(-1, row - rowsInView + 1);
  }
  return true;
}

// A deleted selected item sends no deselected event. With the focus on 4 and item 2 deleted,
// focused_ becomes 3, so it stays on the same printer.
bool QueuesListCtrl::DeleteItem(long item) {
  if (!IsItem(item)) return false;
  items_.erase(items_.begin() + item);
  if (focused_ == item) {
    focused_ = -1;
  } else if (focused_ > item) {
    --focused_;
  }
  LayOut();
  return true;
}

void QueuesListCtrl::DeleteAllItems() { ShowPrinters({}); }

// The point is in scrolled client coordinates. The gaps between cells belong to no item, so a
// point in a gap gives -1.
long QueuesListCtrl::HitTest(const wxPoint& point, int& flags) const {
  const wxPoint unscrolled = CalcUnscrolledPosition(point);
  for (long item = 0; item < GetItemCount(); ++item) {
    if (items_[static_cast<std::size_t>(item)].cell.Contains(unscrolled)) {
      flags = wxLIST_HITTEST_ONITEM;
      return item;
    }
  }
  flags = wxLIST_HITTEST_NOWHERE;
  return -1;
}

// Measured with the control's font on a client DC, so the width matches the text OnPaint draws.
// The const_cast is needed because the DC takes a non-const window.
wxString QueuesListCtrl::Label(const std::wstring& name) const {
  // A label wider than the list would push every other printer out of reach; the middle goes,
  // since names that share a beginning often differ at their end.
  wxClientDC dc(const_cast<QueuesListCtrl*>(this));
  dc.SetFont(GetFont());
  return wxControl::Ellipsize(name, dc, wxELLIPSIZE_MIDDLE, kMaxLabelWidth, wxELLIPSIZE_FLAGS_NONE);
}

// With a character height of 16 pixels this gives 2 * 4 + 32 + 16 + 2 * 3 + 6 = 68 pixels.
int QueuesListCtrl::RowStep() const { return 2 * kIconMargin + kIconSize + GetCharHeight() + 2 * kLabelMargin + kGap; }

// A client height of 300 pixels and a step of 68 give (300 - 6) / 68 = 4 rows; a pane lower than
// one row still counts as one.
int QueuesListCtrl::RowsInView() const { return std::max(1, (GetClientSize().y - kGap) / RowStep()); }

// A label 40 pixels wide gives max(76, 46) = 76, and one 120 pixels wide gives 126. Each cell's
// height is a row step less the gap, 62 pixels in the RowStep example.
void QueuesListCtrl::LayOut() {
  std::vector<int> widths;
  widths.reserve(items_.size());
  for (const Item& item : items_) {
    widths.push_back(std::max(kNarrowestCell, GetTextExtent(item.label).x + 2 * kLabelMargin));
  }
  const int height = RowStep() - kGap;
  const int width = GetClientSize().x;
  const std::vector<wxRect> cells = LayOutIconRows(widths, height, width, kGap);
  // The cells are assigned back by index, one rectangle per width and in the same order.
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i].cell = cells[i];
  // The toolkit scrolls as far as the virtual height rounded up to whole rows, less the rows in
  // view. Ending the height with the last row, which makes it whole rows, keeps a scroll to the
  // end on the last row instead of past it to an empty pane.
  const int bottom = cells.empty() ? 0 : cells.back().GetBottom() + 1;
  // The list scrolls by whole rows.
  SetScrollRate(0, RowStep());
  // The virtual width equals the client width, so nothing scrolls sideways.
  SetVirtualSize(width, bottom);
  Refresh();
  // Rows may have moved under a pointer that stood still, so the tool tip is checked again.
  ShowTipAtPointer();
}

// Centred across the cell: in a cell 76 pixels wide, the icon starts 22 pixels in.
wxRect QueuesListCtrl::IconRect(const wxRect& cell) const {
  return wxRect(cell.x + (cell.width - kIconSize) / 2, cell.y + kIconMargin, kIconSize, kIconSize);
}

// The text and its margins, at most the cell's width, centred under the icon and reaching down to
// the cell's bottom. Text 30 pixels wide gives a 36-pixel rectangle 20 pixels in from the left of
// a 76-pixel cell.
wxRect QueuesListCtrl::LabelRect(const Item& item) const {
  const int width = std::min(item.cell.width, GetTextExtent(item.label).x + 2 * kLabelMargin);
  const int top = item.cell.y + 2 * kIconMargin + kIconSize;
  return wxRect(item.cell.x + (item.cell.width - width) / 2, top, width, item.cell.GetBottom() + 1 - top);
}

// The deselected events go out before the selected one. With -1, every item is deselected and
// focused_ is left as it was.
void QueuesListCtrl::SelectOnly(long item) {
  for (long other = 0; other < GetItemCount(); ++other) {
    Item& shown = items_[static_cast<std::size_t>(other)];
    if (other != item && shown.selected) {
      shown.selected = false;
      Notify(wxEVT_LIST_ITEM_DESELECTED, other);
    }
  }
  if (IsItem(item)) {
    focused_ = item;
    if (!items_[static_cast<std::size_t>(item)].selected) {
      items_[static_cast<std::size_t>(item)].selected = true;
      Notify(wxEVT_LIST_ITEM_SELECTED, item);
    }
  }
  Refresh();
}

// Processed through the control's own handler chain; list events propagate upward, so the parent
// windows receive them as they would from a list control.
void QueuesListCtrl::Notify(wxEventType type, long item, int keyCode) {
  wxListEvent event(type, GetId());
  event.SetEventObject(this);
  event.SetIndex(item);
  event.SetKeyCode(keyCode);
  GetEventHandler()->ProcessEvent(event);
}

// An empty list gives -1, and with no focused item any key goes to the first. Left and right move
// by index and stop at the ends.
long QueuesListCtrl::ItemInDirection(int keyCode) const {
  const long last = GetItemCount() - 1;
  if (last < 0) return -1;
  if (focused_ < 0) return 0;
  switch (keyCode) {
    case WXK_LEFT:
      return std::max(focused_ - 1, 0L);
    case WXK_RIGHT:
      return std::min(focused_ + 1, last);
    case WXK_HOME:
      return 0;
    case WXK_END:
      return last;
    default:
      break;
  }
  // Up and down: the item of the row above or below that stands nearest.
  const wxRect from = items_[static_cast<std::size_t>(focused_)].cell;
  // Up and down look for a row one cell height plus a gap away, since all cells share one height.
  const int rowY = keyCode == WXK_UP ? from.y - from.height - kGap : from.y + from.height + kGap;
  long nearest = focused_;
  int nearestDistance = 0;
  for (long item = 0; item <= last; ++item) {
    const wxRect cell = items_[static_cast<std::size_t>(item)].cell;
    const int distance = std::abs((cell.x + cell.width / 2) - (from.x + from.width / 2));
    // nearest == focused_ marks that no item on that row has been found yet. The smallest distance
    // between centres wins, and on a tie the first one found. From a centre at x 120, centres at
    // 50 and 140 on the next row are 70 and 20 away, so the one at 140 is chosen. If there is no
    // such row, the focus stays put.
    if (cell.y == rowY && (nearest == focused_ || distance < nearestDistance)) {
      nearest = item;
      nearestDistance = distance;
    }
  }
  return nearest;
}

void QueuesListCtrl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  // Shifts the DC's origin by the scroll, so cells are drawn at their unscrolled positions.
  DoPrepareDC(dc);
  dc.SetBackground(GetBackgroundColour());
  dc.Clear();
  dc.SetFont(GetFont());
  // The selection colours and the focus rectangle depend on whether the window has the keyboard
  // focus.
  const bool focused = HasFocus();
  for (long item = 0; item < GetItemCount(); ++item) {
    const Item& shown = items_[static_cast<std::size_t>(item)];
    if (images_) {
      const wxRect icon = IconRect(shown.cell);
      images_->Draw(0, dc, icon.x, icon.y, wxIMAGELIST_DRAW_TRANSPARENT);
    }
    const wxRect label = LabelRect(shown);
    if (shown.selected) {
      int flags = wxCONTROL_SELECTED;
      if (focused) flags |= wxCONTROL_FOCUSED;
      wxRendererNative::Get().DrawItemSelectionRect(this, dc, label, flags);
    }
    dc.SetTextForeground(!shown.selected ? GetForegroundColour()
                                         : wxSystemSettings::GetColour(focused ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                                               : wxSYS_COLOUR_LISTBOXHIGHLIGHTTEXT));
    dc.DrawText(shown.label, label.x + kLabelMargin, label.y + kLabelMargin);
    if (focused && item == focused_) wxRendererNative::Get().DrawFocusRect(this, dc, label);
  }
}

// The rows wrap at the width, so each resize lays them out again; Skip lets the base class handle
// the size too.
void QueuesListCtrl::OnSize(wxSizeEvent& event) {
  LayOut();
  event.Skip();
}

// Skip comes first, so default handling still runs whatever path returns. A double click only
// activates and leaves the selection as it is. A right click on empty space keeps the selection,
// but a left click there deselects everything through SelectOnly(-1). A right click on an item
// selects it before the right-click event.
void QueuesListCtrl::OnMouse(wxMouseEvent& event) {
  event.Skip();
  SetFocus();
  int flags = 0;
  const long item = HitTest(event.GetPosition(), flags);
  if (event.LeftDClick()) {
    if (item >= 0) Notify(wxEVT_LIST_ITEM_ACTIVATED, item);
    return;
  }
  if (event.RightDown() && item < 0) return;
  SelectOnly(item);
  if (event.RightDown()) Notify(wxEVT_LIST_ITEM_RIGHT_CLICK, item);
}

// The toolkit scrolls three rows a wheel notch; more rows than the pane shows would pass some
// printers by unseen. A notch moves the rows the event asks for, at most the rows in view.
void QueuesListCtrl::OnWheel(wxMouseEvent& event) {
  // A horizontal wheel, or an event without a usable delta, is left to default handling.
  if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() <= 0) {
    event.Skip();
    return;
  }
  // A touchpad reports parts of a notch.
  wheelRotation_ += event.GetWheelRotation();
  // With a delta of 120, a touchpad sending 40 three times scrolls on the third event. For
  // downward turns the division rounds toward zero: -130 gives -1 notch and keeps -10.
  const int notches = wheelRotation_ / event.GetWheelDelta();
  wheelRotation_ -= notches * event.GetWheelDelta();
  const int asked = event.IsPageScroll() ? RowsInView() : std::max(1, event.GetLinesPerAction());
  const int rows = notches * std::min(asked, RowsInView());
  // A positive rotation scrolls up. With 3 lines asked and 2 rows in view, each notch moves 2
  // rows; the top is held at row 0 here.
  if (rows != 0) Scroll(-1, std::max(0, GetViewStart().y - rows));
  ShowTipAt(event.GetPosition());
}

// Skip lets others see the motion too.
void QueuesListCtrl::OnMouseMove(wxMouseEvent& event) {
  event.Skip();
  ShowTipAt(event.GetPosition());
}

void QueuesListCtrl::ShowTipAtPointer() { ShowTipAt(ScreenToClient(wxGetMousePosition())); }

// A point outside the client area names no printer. The tip is only changed when its text differs.
void QueuesListCtrl::ShowTipAt(const wxPoint& position) {
  int flags = 0;
  const long item = GetClientRect().Contains(position) ? HitTest(position, flags) : -1;
  // A tool tip, too, breaks its lines only between words.
  const wxString tip = item >= 0 ? wxString(WithLineBreakChances(GetPrinterName(item))) : wxString();
  if (GetToolTipText() == tip) return;
  if (tip.empty()) {
    UnsetToolTip();
  } else {
    SetToolTip(tip);
  }
}

// wxEVT_LIST_KEY_DOWN goes out first, with the focused index; when a handler processes it, the key
// goes no further. Keys with modifiers are passed on.
void QueuesListCtrl::OnKeyDown(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // The window may take the key first (Delete deletes the selected printer).
  wxListEvent keyDown(wxEVT_LIST_KEY_DOWN, GetId());
  keyDown.SetEventObject(this);
  keyDown.SetIndex(focused_);
  keyDown.SetKeyCode(key);
  if (GetEventHandler()->ProcessEvent(keyDown)) return;
  if (event.HasAnyModifiers()) {
    event.Skip();  // Alt and a letter open the window's menus
    return;
  }
  switch (key) {
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_HOME:
    case WXK_END:
      // On an empty list the result is -1, and the key does nothing.
      if (const long item = ItemInDirection(key); item >= 0) {
        SelectOnly(item);
        EnsureVisible(item);
      }
      return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      // Enter does nothing when no item has the focus.
      if (focused_ >= 0) Notify(wxEVT_LIST_ITEM_ACTIVATED, focused_);
      return;
    default:
      event.Skip();
  }
}

// A repaint is needed because the selection colours and the focus rectangle change with the focus;
// Skip lets default focus handling run.
void QueuesListCtrl::OnFocus(wxFocusEvent& event) {
  Refresh();
  event.Skip();
}
