#pragma once
// The console's own editors of the grouping actions for a test's lifetime, and a driver of
// their dialogs from inside the modal run: the script runs once the dialog is up, and a dialog
// that the script leaves open is cancelled, so a failing test never hangs.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>

#include <functional>
#include <ostream>

#include "console/groups/group_editors.h"
#include "dialog_answerer.h"
#include "engine/actions/action_editor.h"
#include "engine/actions/actionlist.h"
#include "engine/actions/failover.h"
#include "engine/actions/loadbalancing.h"
#include "engine/actions/runas.h"

class ScopedGroupEditors {
 public:
  ScopedGroupEditors() { InstallGroupActionEditors(); }
  // Other tests see the kinds without editors again, as a process that installed none does.
  ~ScopedGroupEditors() {
    InstallActionEditor(ActionList().GetClassTag(), nullptr);
    InstallActionEditor(LoadBalancing().GetClassTag(), nullptr);
    InstallActionEditor(FailOver().GetClassTag(), nullptr);
    InstallActionEditor(RunAs().GetClassTag(), nullptr);
  }
  ScopedGroupEditors(const ScopedGroupEditors&) = delete;
  ScopedGroupEditors& operator=(const ScopedGroupEditors&) = delete;
};

// The next dialog to open is of that type, and the script drives it.
template <class Dialog>
void ThenDrive(DialogAnswerer& answers, std::function<void(Dialog&)> script) {
  answers.Then([script](wxDialog* opened) {
    auto* dialog = dynamic_cast<Dialog*>(opened);
    if (dialog == nullptr) {
      ADD_FAILURE() << "another dialog opened: " << opened->GetTitle().utf8_str().data();
      return static_cast<int>(wxID_CANCEL);
    }
    wxTheApp->CallAfter([dialog, script] {
      script(*dialog);
      if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    return static_cast<int>(wxID_NONE);
  });
}

// Positions read as coordinates in test failures.
inline void PrintTo(const wxPoint& point, std::ostream* out) { *out << "(" << point.x << ", " << point.y << ")"; }
