#pragma once
// The progress dialog of a long console command: application-modal, without a cancel button,
// 350 x 150 and a little left of and above its usual place, by default hidden once it reaches
// its end. Every update is drawn before the work goes on. Finish fills the bar and leaves the
// last message up for a second; destroying the window without Finish (a failed command)
// closes it at once.
#include <memory>
#include <string>

#include "engine/changes/change_progress.h"

class wxProgressDialog;
class wxWindow;

class ProgressWindow : public IChangeProgress {
 public:
  ProgressWindow(const std::wstring& title, const std::wstring& firstMessage, wxWindow* parent, bool autoHide = true);
  ~ProgressWindow() override;
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  void Update(int percent, const std::wstring& message = std::wstring()) override;
  void Finish();

 private:
  std::unique_ptr<wxProgressDialog> dialog;
};
