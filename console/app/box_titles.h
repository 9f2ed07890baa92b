#pragma once
// Every message box shows a whole title. The toolkit here leaves a box's title bar empty when
// its caption is empty or the toolkit's default ("Message"); such a box takes the title of the
// window it stands over, or else the console's name. A box is made wide enough for its title
// bar to show the whole title beside the window's buttons: the toolkit sizes it by its text
// alone, and the title of a short text would be cut ("Send ... ction").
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
