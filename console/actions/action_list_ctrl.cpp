#include "console/actions/action_list_ctrl.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>

#include "console/actions/action_pictures.h"
#include "console/actions/condition_support.h"

namespace {

const wxColour kSelectedBackground(0, 0, 255);
const wxColour kBackground(255, 255, 255);
// Every row's second text starts after this text's width plus a gap: one name column. A name
// wider than the text widens the column, so that no name runs into its row's second text.
constexpr const wchar_t* kNameColumnText = L"Load Balance";
constexpr wxCoord kNameColumnGap = 12;
constexpr wxCoord kTextGap = 6;

wxFont RowFont() { return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT); }

// Widths of texts as the rows draw them, lines broken where the text breaks them.
wxCoord TextWidth(wxDC& dc, const wxString& text) { return dc.GetMultiLineTextExtent(text).x; }

// A device context of the list, with the rows' font, to measure their texts outside painting.
class MeasuringDC : public wxClientDC {
 public:
  explicit MeasuringDC(const wxWindow& window) : wxClientDC(const_cast<wxWindow*>(&window)) { SetFont(RowFont()); }
};

void DrawPicture(wxDC& dc, const wxBitmap& picture, wxCoord x, wxCoord y) {
  if (picture.IsOk()) dc.DrawBitmap(picture, x, y, true);
}

}  // namespace

ActionListCtrl::ActionListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : wxVListBox(parent, id, position, size, style | wxBORDER_SIMPLE, L"wxVListBox") {}

void ActionListCtrl::SetActions(const Actions& list) {
  actions.children = list.children;
  SetItemCount(actions.Count());
}

wxCoord ActionListCtrl::OnMeasureItem(size_t) const { return kRowHeight; }

void ActionListCtrl::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const {
  const wxColour& colour = IsSelected(n) ? kSelectedBackground : kBackground;
  dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
  dc.SetBrush(wxBrush(colour));
  // The square of the picture at the row's left end keeps the list's own background.
  dc.DrawRectangle(rect.height, rect.y, rect.width - rect.height, rect.height);
}

void ActionListCtrl::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  if (n >= actions.Count()) return;
  const auto action = actions.At(n);
  const wxCoord margin = (rect.height - ActionPicture(kMarginPicture).GetWidth()) / 2;

  DrawPicture(dc, ActionPicture(action->GetIcon()), rect.x + margin, rect.y + margin);
  if (FindConditionSupport()->IsConditional(*action)) {
    DrawPicture(dc, ActionPicture(kConditionPicture), rect.x + margin, rect.y + margin);
  }

  dc.SetFont(RowFont());
  dc.SetTextForeground(IsSelected(n) ? *wxWHITE : *wxBLACK);
  wxRect text(wxPoint(rect.x + TextLeft(rect.height), rect.y + margin),
              wxPoint(rect.x + rect.width - 1, rect.y + rect.height - 1));
  const int alignment = wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL;
  dc.DrawLabel(action->GetName(), text, alignment);

  text.x += NameColumnWidth(dc);
  dc.DrawLabel(SecondText(*action), text, alignment);
}

wxCoord ActionListCtrl::TextLeft(wxCoord rowHeight) {
  const wxCoord margin = (rowHeight - ActionPicture(kMarginPicture).GetWidth()) / 2;
  return rowHeight + margin + kTextGap;
}

std::wstring ActionListCtrl::SecondText(const IActionObject& action) const {
  return showHelpText ? action.GetHelpText() : action.GetDescription();
}

wxCoord ActionListCtrl::NameColumnWidth(wxDC& dc) const {
  wxCoord widest = TextWidth(dc, kNameColumnText);
  for (const auto& action : actions.children) widest = std::max(widest, TextWidth(dc, action->GetName()));
  return widest + kNameColumnGap;
}

wxCoord ActionListCtrl::GetNameColumnWidth() const {
  MeasuringDC dc(*this);
  return NameColumnWidth(dc);
}

wxCoord ActionListCtrl::GetFullRowWidth() const {
  MeasuringDC dc(*this);
  wxCoord widestSecond = 0;
  for (const auto& action : actions.children) widestSecond = std::max(widestSecond, TextWidth(dc, SecondText(*action)));
  return TextLeft(kRowHeight) + NameColumnWidth(dc) + widestSecond + kTextGap;
}
