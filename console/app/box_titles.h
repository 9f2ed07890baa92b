#pragma once
// Every message box shows a title. The toolkit here leaves a box's title bar empty when its
// caption is empty or the toolkit's default ("Message"); such a box takes the title of the
// window it stands over, or else the console's name.
#include <wx/modalhook.h>

class BoxTitles : public wxModalDialogHook {
 public:
  BoxTitles() { Register(); }
  ~BoxTitles() override { Unregister(); }
  BoxTitles(const BoxTitles&) = delete;
  BoxTitles& operator=(const BoxTitles&) = delete;

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog*) override {}
};
