#pragma once
// The window and command ids of the main window. The controller's event table dispatches on
// them, and the worker threads address their events to the main window's id.

namespace console_ids {

enum : int {
  PopupEditPrinter = 10000,
  PopupDeletePrinter = 10001,
  MenuStartService = 10008,
  MainWindow = 10009,
  MenuNewPrinter = 10010,
  MenuExit = 10011,
  MenuEditPrinter = 10012,
  MenuDeletePrinter = 10013,
  StatusBar = 10014,
  ToolBar = 10015,
  ToolNew = 10016,
  PrinterList = 10018,
  ToolEdit = 10019,
  MenuRawPrint = 10022,
  MenuStopService = 10023,
  MenuHelpContents = 10025,
  MenuWebSite = 10026,
  MenuAbout = 10027,
  MenuConfigFolder = 10030,
  ToolDelete = 10032,
  ToolTestPrint = 10039,
  PopupTestPrint = 10040,
  MenuBackup = 10088,
  MenuRestore = 10089,
  Splitter = 10092,
  LogView = 10093,
  PopupClearLog = 10094,
  PopupCopyLog = 10095,
  PopupSaveLog = 10096,
  MenuBeforeActions = 10100,
  MenuGlobalActions = 10101,
  MenuAfterActions = 10102,
  MenuPurgePorts = 10103,
  PopupPrinterProperties = 10104,
  PopupPrintingPreferences = 10105,
};

}  // namespace console_ids
