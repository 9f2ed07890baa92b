// The Script action on printed jobs, end to end: the routing service runs the action's script
// on the job, so what the script sets is what the later actions see, and a script that fails
// is the action's failure in the job's log.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/delivery/write_file_out.h"
#include "engine/scripting/script.h"
#include "served_printer.h"

namespace {

using namespace std::chrono_literals;

std::shared_ptr<Script> ScriptAction(const std::wstring& language, const std::wstring& code) {
  auto script = std::make_shared<Script>();
  script->Language = language;
  script->Code = code;
  return script;
}

class ScriptServiceTest : public ServedPrinterTest {
 protected:
  // The script, then a Write File named after the job's document.
  void ServeScriptThenWriteFile(const std::wstring& language, const std::wstring& code) {
    auto write = std::make_shared<WriteFileOut>();
    write->Path = WindowsPath("out") + L"\\?DN?.prn";
    ServePrinterWith(ActionsOf({ScriptAction(language, code), write}));
  }

  // Waits until the file is there, as the job's last action moves the print file into it.
  std::string WaitForFile(const std::string& relative) const {
    for (const auto deadline = std::chrono::steady_clock::now() + 20s;
         Read(relative) == "<missing>" && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(20ms);
    }
    return Read(relative);
  }
};

TEST_F(ScriptServiceTest, WhatAVBScriptSetsIsWhatTheLaterActionsSee) {
  // A box shows nothing in the service and is answered at once.
  ServeScriptThenWriteFile(L"VBScript",
                           L"If MsgBox(\"Rename?\", vbYesNo) = vbNo Then JobInfo.Document = \"Renamed \" & "
                           L"UCase(Document) & \" x\" & Copies");
  Print("scripted bytes", {"--document", "Invoice", "--copies", "3"});
  EXPECT_EQ(WaitForFile("out/Renamed INVOICE x3.prn"), "scripted bytes") << Read("vllog.txt");
  EXPECT_EQ(LogCount("Running script."), 1u) << Read("vllog.txt");
}

TEST_F(ScriptServiceTest, WhatAJScriptSetsIsWhatTheLaterActionsSee) {
  ServeScriptThenWriteFile(
      L"JScript", L"alert('renaming');\nJobInfo.Document = 'js-' + Document.toLowerCase() + '-' + (Copies + 1);");
  Print("scripted bytes", {"--document", "Invoice", "--copies", "3"});
  EXPECT_EQ(WaitForFile("out/js-invoice-4.prn"), "scripted bytes") << Read("vllog.txt");
}

TEST_F(ScriptServiceTest, AFailingScriptIsTheActionsFailure) {
  ServeScriptThenWriteFile(L"VBScript", L"Document = \"changed\"\nx = 1 / 0");
  Print("bytes", {"--document", "kept"});
  ASSERT_TRUE(WaitForLog("Division by zero")) << Read("vllog.txt");
  EXPECT_NE(Read("vllog.txt").find("Script runtime error in line: 2 column: 1"), std::string::npos)
      << Read("vllog.txt");
  // The next action runs on the job as the script left it.
  EXPECT_EQ(WaitForFile("out/changed.prn"), "bytes") << Read("vllog.txt");
}

}  // namespace
