/*
 * Draws a list of actions as fixed-height owner-drawn rows of a virtual list box. Each row has a
 * picture square at the left, with a condition overlay when the action is conditional, then the
 * name in a column sized to the widest name, then the help text or the description. SetActions
 * copies the children, measures the name column and sets the item count. Drawing and
 * GetWidestRowWidth both rely on the width it measures.
 */
#include "console/actions/action_list_ctrl.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>

#include "console/actions/action_pictures.h"
#include "console/actions/condition_support.h"

namespace {

const wxColour kSelectedBackground(0, 0, 255);
const wxColour kBackground(255, 255, 255);
// The name column is at least as wide as this text, plus a gap.
constexpr const wchar_t* kNameColumnText = L"Load Balance";
constexpr wxCoord kNameColumnGap = 12;
constexpr wxCoord kTextGap = 6;

wxFont RowFont() { return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT); }

// Around the picture, which stands in the square at the row's left end.
wxCoord Margin(wxCoord rowHeight) { return (rowHeight - ActionPicture(kMarginPicture).GetWidth()) / 2; }

// Where the name starts in a row, from the row's left edge.
wxCoord TextLeft() { return ActionListCtrl::kRowHeight + Margin(ActionListCtrl::kRowHeight) + kTextGap; }

void DrawPicture(wxDC& dc, const wxBitmap& picture, wxCoord x, wxCoord y) {
  if (picture.IsOk()) dc.DrawBitmap(picture, x, y, true);
}

}  // namespace

ActionListCtrl::ActionListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : wxVListBox(parent, id, position, size, style | wxBORDER_SIMPLE, L"wxVListBox") {}

void ActionListCtrl::SetActions(const Actions& list) {
  actions.children = list.children;
  nameColumnWidth = TextWidth(kNameColumnText);
  for (const auto& action : actions.children) nameColumnWidth = std::max(nameColumnWidth, TextWidth(action->GetName()));
  nameColumnWidth += kNameColumnGap;
  SetItemCount(actions.Count());
}

wxCoord ActionListCtrl::GetWidestRowWidth() const {
  wxCoord widest = 0;
  for (const auto& action : actions.children) widest = std::max(widest, TextWidth(SecondText(*action)));
  return TextLeft() + nameColumnWidth + widest + kTextGap;
}

wxCoord ActionListCtrl::TextWidth(const wxString& text) const {
  const wxFont font = RowFont();
  wxCoord widest = 0;
  // A multi-line text is as wide as its widest line. Measuring with the row font keeps the widths
  // in line with what is drawn.
  for (const wxString& line : wxSplit(text, L'\n', 0)) {
    int width = 0;
    GetTextExtent(line, &width, nullptr, nullptr, nullptr, &font);
    widest = std::max(widest, width);
  }
  return widest;
}

wxString ActionListCtrl::SecondText(const IActionObject& action) const {
  return showHelpText ? action.GetHelpText() : action.GetDescription();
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
  // An index past the copied list draws nothing beyond the background.
  if (n >= actions.Count()) return;
  const auto action = actions.At(n);
  const wxCoord margin = Margin(rect.height);

  DrawPicture(dc, ActionPicture(action->GetIcon()), rect.x + margin, rect.y + margin);
  // The condition picture is drawn after the icon in the same place, so it lies over it.
  if (FindConditionSupport()->IsConditional(*action)) {
    DrawPicture(dc, ActionPicture(kConditionPicture), rect.x + margin, rect.y + margin);
  }

  dc.SetFont(RowFont());
  dc.SetTextForeground(IsSelected(n) ? *wxWHITE : *wxBLACK);
  wxRect text(wxPoint(rect.x + rect.height + margin + kTextGap, rect.y + margin),
              wxPoint(rect.x + rect.width - 1, rect.y + rect.height - 1));
  const int alignment = wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL;
  dc.DrawLabel(action->GetName(), text, alignment);

  // The second text starts one name column to the right of the name, in the same band.
  text.x += nameColumnWidth;
  dc.DrawLabel(SecondText(*action), text, alignment);
}
