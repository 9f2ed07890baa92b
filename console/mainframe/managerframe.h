#pragma once
// The console's main window: it only builds its controls and hands out its pictures. Every
// command it produces is handled by MainFrameController, pushed onto it as its first handler.
#include <wx/frame.h>

#include <memory>

class QueuesListCtrl;
class LogHtmlListBox;
class wxMenu;
class wxStatusBar;
class wxToolBar;

class ManagerFrame : public wxFrame {
  wxDECLARE_CLASS(ManagerFrame);

 public:
  static constexpr long kStyle = wxDEFAULT_FRAME_STYLE & ~wxCLIP_CHILDREN;

  ManagerFrame();
  ManagerFrame(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
               long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
              long style);
  void Init();
  void CreateControls();

  static wxBitmap GetBitmapResource(const wxString& name);
  static wxIcon GetIconResource(const wxString& name);

  QueuesListCtrl* GetPrinterList() const { return printerList_; }
  LogHtmlListBox* GetLogView() const { return logView_; }
  wxStatusBar* GetStatusBarControl() const { return statusBar_; }
  wxToolBar* GetToolBarControl() const { return toolBar_; }

  // The popup menus are built anew for every popup.
  static std::unique_ptr<wxMenu> CreatePrinterMenu();
  static std::unique_ptr<wxMenu> CreateLogMenu();

 private:
  void CreateMenuBar();
  void CreateSplitView();
  void CreateStatusBarControl();
  void CreateToolBarControl();

  QueuesListCtrl* printerList_;
  LogHtmlListBox* logView_;
  wxStatusBar* statusBar_;
  wxToolBar* toolBar_;
};
