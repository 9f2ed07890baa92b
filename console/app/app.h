#pragma once
// The console's application object: it holds the console mutex for the console's lifetime and
// runs the start-up; the framework's event loop does the rest.
#include <memory>
#include <string>

#include <wx/app.h>

#include "console/app/box_titles.h"
#include "console/app/message_wrapping.h"

class ConsoleMutex;

class App : public wxApp {
 public:
  App();
  ~App() override;

  bool OnInit() override;
  // Reports an exception that left an event handler and keeps the console running.
  bool OnExceptionInMainLoop() override;

 private:
  std::unique_ptr<ConsoleMutex> consoleMutex_;
  std::wstring consoleMutexError_;
  MessageWrapping messageWrapping_;
  BoxTitles boxTitles_;
};
