/*
 * Builds the main window's controls and hands out pictures by name and freshly built popup menus.
 * Create makes the native frame first, then CreateControls adds the menu bar, the split view, the
 * status bar and the toolbar, and only then sets the icon and centres the window. Init only nulls
 * the four control pointers, so the getters return null until Create has run. The widgets are
 * owned through their wxWidgets parents. BuildMenu turns a list of id, label and help rows into a
 * menu, and an id of 0 there becomes a separator.
 */
#include "console/mainframe/managerframe.h"

#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <memory>
#include <utility>

#include "base/web_site.h"
#include "console/app/pictures.h"
#include "console/logview/loghtmllistbox.h"
#include "console/mainframe/ids.h"
#include "console/mainframe/kept_panes_splitter.h"
#include "console/mainframe/queueslistctrl.h"

// Pairs with wxDECLARE_CLASS in the header and gives the frame its wxWidgets runtime type
// information.
wxIMPLEMENT_CLASS(ManagerFrame, wxFrame);

namespace {
// The sash's first distance from the top of the splitter, in pixels, as passed to
// SplitHorizontally.
constexpr int kSashPosition = 75;
// The least height of either pane, in lines of the log's text: the log keeps a row or two in
// view, the printer list most of a row of icons.
constexpr int kLeastPaneLines = 3;

// One row for BuildMenu. Label and help are only read when id is not 0, so separators pass null
// for both.
struct MenuItem {
  int id;  // 0 marks a separator
  const char* label;
  const char* help;
};

// Items are appended in list order, so {a, {0, ...}, b} gives a, a separator, then b. The menu
// comes back as a unique_ptr, so it is freed if it is never handed on; callers release it when a
// menu bar or parent menu takes it over.
std::unique_ptr<wxMenu> BuildMenu(std::initializer_list<MenuItem> items) {
  auto menu = std::make_unique<wxMenu>();
  for (const auto& item : items) {
    if (item.id == 0) {
      menu->AppendSeparator();
    } else {
      menu->Append(item.id, item.label, item.help, wxITEM_NORMAL);
    }
  }
  return menu;
}

}  // namespace

// For two-step creation: Create must follow before any control exists.
ManagerFrame::ManagerFrame() { Init(); }

ManagerFrame::ManagerFrame(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                           const wxSize& size, long style) {
  Init();
  Create(parent, id, caption, pos, size, style);
}

// The controls are built only after the native frame exists, since each one takes this frame as
// its parent.
bool ManagerFrame::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                          const wxSize& size, long style) {
  wxFrame::Create(parent, id, caption, pos, size, style, "frame");
  CreateControls();
  SetIcon(GetIconResource(pictures::ProductIcon));
  Centre(wxBOTH);
  return true;
}

void ManagerFrame::Init() {
  printerList_ = nullptr;
  logView_ = nullptr;
  statusBar_ = nullptr;
  toolBar_ = nullptr;
}

// The status bar and the toolbar are set as the frame's bars, so the splitter is the frame's only
// other child, and wxFrame sizes it to fill the client area those bars leave.
void ManagerFrame::CreateControls() {
  CreateMenuBar();
  CreateSplitView();
  CreateStatusBarControl();
  CreateToolBarControl();
}

// Builds File, Printers, Tools, Service and Help, in that order. The Service menu's Start and Stop
// are later enabled by the service status handler: Start only while the service is stopped, Stop
// only while it is running.
void ManagerFrame::CreateMenuBar() {
  using namespace console_ids;
  auto* menuBar = new wxMenuBar;
  // The menu bar owns its menus, and a menu its submenus.
  const auto append = [menuBar](std::unique_ptr<wxMenu> menu, const char* title) {
    // After release, the menu bar owns the menu and deletes it with itself.
    menuBar->Append(menu.release(), title);
  };
  append(BuildMenu({{MenuExit, "&Exit", "Exit from Velloran"}}), "&File");
  append(BuildMenu({{MenuNewPrinter, "&New Printer", "Create a new virtual printer"},
                    {MenuEditPrinter, "&Edit Printer", "Edit the printer settings"},
                    {0, nullptr, nullptr},
                    {MenuDeletePrinter, "&Delete Printer", "Delete the selected printer"}}),
         "&Printers");

  // Kept as a unique_ptr so the Global Actions submenu can be appended after the trailing
  // separator before the menu goes to the bar.
  std::unique_ptr<wxMenu> tools =
      BuildMenu({{MenuConfigFolder, "Open &Config Folder", ""},
                 {MenuRawPrint, "Raw &Print", "Print a raw print file (PCL, PS or PRN)"},
                 {MenuPurgePorts, "&Purge Unused Ports",
                  "Delete orphaned printer ports that don't have a printer assigned to them"},
                 {0, nullptr, nullptr},
                 {MenuBackup, "&Backup", "Backup Velloran Configuration"},
                 {MenuRestore, "&Restore", "Restore Velloran Configuration"},
                 {0, nullptr, nullptr}});
  std::unique_ptr<wxMenu> globalActions = BuildMenu(
      {{MenuBeforeActions, "&Before Actions", "Set actions to run for all printers before individual actions."},
       {MenuAfterActions, "&After Actions", "Set actions to run for all printers after individual actions."}});
  // The tools menu takes ownership of the submenu, hence the release.
  tools->Append(MenuGlobalActions, "Global &Actions", globalActions.release(), "");
  append(std::move(tools), "&Tools");

  append(BuildMenu({{MenuStartService, "Start", "Start the Velloran service"},
                    {MenuStopService, "Stop", "Stop the Velloran service"}}),
         "&Service");
  append(BuildMenu({{MenuHelpContents, "Help &Contents", "Open the help"},
                    {0, nullptr, nullptr},
                    {MenuWebSite, "&Goto Velloran Web Site", kWebSiteAddress},
                    {0, nullptr, nullptr},
                    {MenuAbout, "&About Velloran", "About"}}),
         "&Help");
  // The frame takes ownership of the menu bar.
  SetMenuBar(menuBar);
}

// The printer list sits in the upper pane and the log view in the lower one.
void ManagerFrame::CreateSplitView() {
  using namespace console_ids;
  auto* splitter =
      new KeptPanesSplitter(this, Splitter, wxDefaultPosition, wxSize(100, 100), wxSP_NOBORDER, "splitter");
  printerList_ = new QueuesListCtrl(splitter, PrinterList, wxDefaultPosition, wxSize(100, 300),
                                    wxLC_ICON | wxLC_ALIGN_TOP | wxLC_AUTOARRANGE | wxLC_SINGLE_SEL, wxDefaultValidator,
                                    "listctrl");
  // A control's initial size is also its minimum size, which the splitter honours: the list's
  // 300 pixels would push the sash far below where the window puts it.
  printerList_->SetMinSize(wxDefaultSize);
  logView_ = new LogHtmlListBox(splitter, LogView);
  // Neither pane can be dragged smaller than three log lines; with a character height of 15 pixels
  // that is 45 pixels.
  splitter->SetMinimumPaneSize(kLeastPaneLines * logView_->GetCharHeight());
  splitter->SplitHorizontally(printerList_, logView_, kSashPosition);
}

void ManagerFrame::CreateStatusBarControl() {
  // A single field for the whole width; the size grip sits at its right end.
  statusBar_ = new wxStatusBar(this, console_ids::StatusBar, wxSTB_SIZEGRIP | wxNO_BORDER, "statusBar");
  statusBar_->SetFieldsCount(1);
  SetStatusBar(statusBar_);
}

void ManagerFrame::CreateToolBarControl() {
  using namespace console_ids;
  // Holds 32 by 32 bitmaps with text under each tool.
  toolBar_ = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT, ToolBar, "toolbar");
  toolBar_->SetToolBitmapSize(wxSize(32, 32));
  // The help text is passed both as the short help, shown as the tool tip, and as the long help.
  const auto addTool = [this](int id, const char* label, const wxString& picture, const wxString& disabledPicture,
                              const char* help) {
    toolBar_->AddTool(id, label, GetBitmapResource(picture), GetBitmapResource(disabledPicture), wxITEM_NORMAL, help,
                      help);
  };
  addTool(ToolNew, "New", pictures::NewTool, wxEmptyString, "Create a new virtual printer");
  addTool(ToolEdit, "Edit", pictures::EditTool, wxEmptyString, "Edit the printer settings");
  addTool(ToolDelete, "Delete", pictures::DeleteTool, wxEmptyString, "Delete the selected printer");
  toolBar_->AddSeparator();
  addTool(ToolTestPrint, "Test", pictures::TestTool, pictures::TestToolDisabled, "Send a test print to the printer");
  // Realize must come after the last AddTool, so that the toolbar lays out every tool it holds.
  toolBar_->Realize();
  SetToolBar(toolBar_);
}

// Both picture lookups are static pass-throughs to the pictures module, so callers need no frame.
wxBitmap ManagerFrame::GetBitmapResource(const wxString& name) { return pictures::Bitmap(name); }

wxIcon ManagerFrame::GetIconResource(const wxString& name) { return pictures::Icon(name); }

// Every call builds a new menu, and the caller owns it. The items carry no help text.
std::unique_ptr<wxMenu> ManagerFrame::CreatePrinterMenu() {
  using namespace console_ids;
  return BuildMenu({{PopupEditPrinter, "Edit printer", ""},
                    {PopupDeletePrinter, "Delete Printer", ""},
                    {PopupTestPrint, "Test Print", ""},
                    {PopupPrinterProperties, "Printer properties", ""},
                    {PopupPrintingPreferences, "Printing preferences", ""}});
}

// Built anew for each popup, like the printer menu; the caller owns the result.
std::unique_ptr<wxMenu> ManagerFrame::CreateLogMenu() {
  using namespace console_ids;
  return BuildMenu({{PopupCopyLog, "Copy log to clipboard", "Copy the contents of the log window to the clipboard"},
                    {PopupSaveLog, "Save log to file", "Save the log to file including historical information"},
                    {PopupClearLog, "Clear log window", "Clear the log window"}});
}
