// The main window's Before Actions and After Actions commands on a configuration file of the
// test's own: the global list is edited with its name fixed, saved on OK over what is in the
// file by then, left alone on Cancel, and every failure is shown without leaving the command.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/textctrl.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/exception.h"
#include "console/actions/action_list_ctrl.h"
#include "console/actions/actions_box.h"
#include "console/actions/new_action_dialog.h"
#include "console/groups/action_list_dialog.h"
#include "console/mainframe/ids.h"
#include "console/mainframe/mainframecontroller.h"
#include "engine/changes/settings_change.h"
#include "engine/config/settings.h"
#include "group_dialog_driver.h"
#include "support/message_box_recorder.h"
#include "tests/engine/config_fixture.h"
#include "wizard_driver.h"

namespace {

using wizard_driver::Press;

// The chooser's row whose OK leads, by the catalogue's order, to an ActionListDialog as the next
// editor.
constexpr int kActionGroupRow = 4;

// One of the two global lists: its menu command, pointers to the Ports member it edits and to the
// other list, the fixed label shown, and the handler named in the unknown-exception message.
struct GlobalList {
  int command;
  ActionList Ports::*list;
  ActionList Ports::*otherList;
  const wchar_t* label;
  const wchar_t* handler;
};

// kBefore and kAfter mirror each other, each pointing otherList at the list the other edits, so a
// test can check that the untouched one stays as written.
const GlobalList kBefore{console_ids::MenuBeforeActions, &Ports::before, &Ports::after, L"Before Actions",
                         L"ManagerFrame::OnMenuBeforeActionsClick"};
const GlobalList kAfter{console_ids::MenuAfterActions, &Ports::after, &Ports::before, L"After Actions",
                        L"ManagerFrame::OnMenuAfterActionsClick"};

// Names each parameter Before or After, which the suite instantiation uses as the test-name
// suffix.
void PrintTo(const GlobalList& global, std::ostream* out) {
  *out << (global.list == &Ports::before ? "Before" : "After");
}

// Flattens a list to its children's descriptions, so order and contents compare as one vector.
std::vector<std::wstring> Descriptions(const ActionList& list) {
  std::vector<std::wstring> descriptions;
  for (const auto& child : list.actions.children) descriptions.push_back(child->GetDescription());
  return descriptions;
}

std::shared_ptr<ActionList> Group(const std::wstring& label) {
  auto group = std::make_shared<ActionList>();
  group->SetLabel(label);
  return group;
}

void AddPort(Ports& ports, const std::wstring& name) {
  auto port = std::make_shared<NamedPipeVirtualPrinter>();
  port->SetName(name);
  ports.AddOrReplacePort(port);
}

// Port names in file order, to show that a printer added by another writer survives the save.
std::vector<std::wstring> PortNames(const Settings& settings) {
  std::vector<std::wstring> names;
  for (const auto& port : settings.ports.portList) names.push_back(port->GetName());
  return names;
}

// An editor of action groups that fails the way the test says.
class FailingEditor : public IActionEditor {
 public:
  explicit FailingEditor(std::function<void()> failure) : failure_(std::move(failure)) {}
  // Runs the failure before anything else; every failure given here throws, so Edit never returns
  // to its caller.
  bool Edit(IActionObject&, wxWindow*, const EditContext&) override {
    failure_();
    return true;
  }

 private:
  std::function<void()> failure_;
};

class GlobalActionsTest : public ConfigTest, public ::testing::WithParamInterface<GlobalList> {
 protected:
  // Writes a file with one port and one labelled, one-child group in each global list, and resets
  // the reload event so only the command under test can signal it.
  GlobalActionsTest() {
    Settings settings;
    AddPort(settings.ports, L"P1");
    settings.ports.before.SetLabel(L"Old before");
    settings.ports.before.actions.Add(Group(L"kept before"));
    settings.ports.after.SetLabel(L"Old after");
    settings.ports.after.actions.Add(Group(L"kept after"));
    settings.Write(WindowsPath("config.xml"));
    reload_.Reset();
    controller_ = std::make_unique<MainFrameController>();
  }
  // The controller goes first; wx deletes closed windows in idle time, so ProcessIdle finishes
  // that before the other members are destroyed.
  ~GlobalActionsTest() override {
    controller_.reset();
    wxTheApp->ProcessIdle();
  }

  // Runs the command as the menu does.
  void Command(int id) const {
    // ProcessEvent runs the handler synchronously, so the command, its modal dialogs and any
    // message box are over when Command returns.
    wxCommandEvent command(wxEVT_MENU, id);
    controller_->GetFrame()->GetEventHandler()->ProcessEvent(command);
  }

  // A zero timeout only polls: true only if the event was signalled since its last Reset.
  bool ReloadAsked() { return reload_.Wait(0) == platform::WAIT_OBJECT_0; }

  // Members are built in this order and destroyed in reverse, so the editors, the dialog hook and
  // the recorder exist before the controller and outlive it.
  ScopedGroupEditors editors_;
  DialogAnswerer answers_;
  MessageBoxRecorder messageBoxes_;
  EventLoadConfig reload_;
  std::unique_ptr<MainFrameController> controller_;
};

TEST_P(GlobalActionsTest, OkSavesTheListUnderItsFixedNameOverWhatOthersSavedMeanwhile) {
  const GlobalList& global = GetParam();
  // The first dialog the command opens must be an ActionListDialog; the script runs inside its
  // modal loop.
  ThenDrive<ActionListDialog>(answers_, [&](ActionListDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), L"Actions");
    // The dialog opens 25 pixels right and down from the frame's screen position.
    EXPECT_EQ(dialog.GetPosition(), controller_->GetFrame()->GetScreenPosition() + wxPoint(25, 25));
    EXPECT_EQ(dialog.nameText->GetValue(), global.label);
    EXPECT_FALSE(dialog.nameText->IsEnabled());
    EXPECT_EQ(dialog.actionsBox->GetActions().Count(), 1u);

    // A new group from the catalogue, through its own editor.
    answers_.Then([](wxDialog* chooser) {
      // Picks the group row in the chooser; its OK is followed by the new group's editor, answered
      // next.
      static_cast<NewActionDialog*>(chooser)->list->SetSelection(kActionGroupRow);
      return static_cast<int>(wxID_OK);
    });
    answers_.Then([](wxDialog* editor) {
      auto* group = static_cast<ActionListDialog*>(editor);
      EXPECT_TRUE(group->nameText->IsEnabled()) << "a group inside the list is named like any other";
      group->name = L"added";
      return static_cast<int>(wxID_OK);
    });
    // Add consumes the two answers just queued: the chooser first, then the new group's editor.
    Press(dialog.actionsBox, ActionsBox::ID_ADD);

    // Another console adds a printer while the dialog is open.
    ChangeSettings([](Ports& ports) { AddPort(ports, L"P2"); });
    // Reset after the outside change, so ReloadAsked below reflects only the save made on OK.
    reload_.Reset();
    Press(&dialog, wxID_OK);
  });
  // Blocks in the dialog's modal loop until the script presses OK.
  Command(global.command);

  Settings settings;
  settings.Load();
  // The pointer to member picks before or after according to the parameter.
  const ActionList& list = settings.ports.*(global.list);
  EXPECT_EQ(list.label, global.label);
  EXPECT_EQ(Descriptions(list),
            (std::vector<std::wstring>{global.list == &Ports::before ? L"kept before" : L"kept after", L"added"}));
  EXPECT_EQ(Descriptions(settings.ports.*(global.otherList)).size(), 1u) << "the other list is left alone";
  // P2 being present shows that OK saved over the file as changed while the dialog was open.
  EXPECT_EQ(PortNames(settings), (std::vector<std::wstring>{L"P1", L"P2"}));
  EXPECT_TRUE(ReloadAsked());
  EXPECT_TRUE(messageBoxes_.boxes.empty());
  // Zero means no dialog opened beyond the three scripted ones.
  EXPECT_EQ(answers_.Unanswered(), 0);
}

TEST_P(GlobalActionsTest, CancelLeavesTheFileUntouched) {
  // Compared byte for byte, so even a rewrite with the same content would fail.
  const std::string before = ReadBytes();
  // The first dialog, the list editor, is cancelled at once.
  answers_.ThenReturn(wxID_CANCEL);
  Command(GetParam().command);
  EXPECT_EQ(ReadBytes(), before);
  EXPECT_FALSE(ReloadAsked());
  EXPECT_TRUE(messageBoxes_.boxes.empty());
}

TEST_P(GlobalActionsTest, FailuresAreShownAndLeaveTheFileAsItWas) {
  const GlobalList& global = GetParam();
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::wstring message;
    // What the file holds afterwards when not what it held before the command.
    std::string fileLeft;
  };
  // Each case prepares one failure; fileLeft is empty when the file should keep the bytes it held
  // just before the command.
  const std::vector<Case> cases{
      {"unreadable file", [&] { WriteBytes("not a configuration"); }, L"Cannot read settings file (settings.cpp-62)",
       ""},
      {"file broken while the dialog was open",
       [&] {
         // Runs as the list dialog's answer: writes a broken file while the dialog is up, then
         // confirms, so saving must read a file it cannot parse.
         answers_.Then([&](wxDialog*) {
           WriteBytes("broken meanwhile");
           return static_cast<int>(wxID_OK);
         });
       },
       L"Cannot read settings file (settings.cpp-62)", "broken meanwhile"},
      {"editor failure",
       [] {
         // Replacing the ActionList editor makes the list editor throw the library's Exception,
         // whose text is shown as it is.
         InstallActionEditor(ActionList().GetClassTag(),
                             std::make_shared<FailingEditor>([] { throw Exception(L"editor failed"); }));
       },
       L"editor failed", ""},
      {"failure of another kind",
       [] {
         // A standard exception is not an Exception, so only a generic message naming the handler
         // is shown.
         InstallActionEditor(ActionList().GetClassTag(),
                             std::make_shared<FailingEditor>([] { throw std::runtime_error("out of order"); }));
       },
       std::wstring(L"Unknown exception in ") + global.handler, ""},
  };
  // The fixture's valid file, written back before each case because earlier cases overwrite it.
  const std::string good = ReadBytes();
  for (const Case& failure : cases) {
    SCOPED_TRACE(failure.name);
    WriteBytes(good);
    // Puts back the real editors that the editor-failure cases replaced.
    InstallGroupActionEditors();
    messageBoxes_.boxes.clear();
    failure.arrange();
    // Taken after arrange, so for the unreadable case the bytes that must stay are the broken
    // ones.
    const std::string before = ReadBytes();

    Command(global.command);

    ASSERT_EQ(messageBoxes_.boxes.size(), 1u);
    EXPECT_EQ(messageBoxes_.boxes[0].text, failure.message);
    EXPECT_EQ(messageBoxes_.boxes[0].caption, L"Velloran");
    // Every failure is shown as one error box with the application caption.
    EXPECT_EQ(messageBoxes_.boxes[0].type, platform::MB_ICONERROR);
    // For the broken-meanwhile case the file keeps what was written during the dialog, since
    // nothing was saved over it.
    EXPECT_EQ(ReadBytes(), failure.fileLeft.empty() ? before : failure.fileLeft);
    EXPECT_FALSE(ReloadAsked());
  }
  // The answer queued by the broken-meanwhile case was consumed, and no other dialog opened.
  EXPECT_EQ(answers_.Unanswered(), 0);
}

// Runs every test once per global list, named Before and After by PrintTo.
INSTANTIATE_TEST_SUITE_P(BeforeAndAfter, GlobalActionsTest, ::testing::Values(kBefore, kAfter),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

}  // namespace
