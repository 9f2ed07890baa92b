// Writing the print file out: copy, move, append, the folders on the way, and the paths refused.
#include "engine/delivery/write_file_out.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/exception.h"
#include "delivery_fixture.h"

namespace {

class WriteFileOutTest : public DeliveryTest {
 protected:
  // Runs an action with the path (relative ones under the machine as Windows paths); the
  // exception's message, or empty when it ran.
  std::wstring Run(const std::wstring& path, bool append, bool lastAction) {
    WriteFileOut action;
    action.Path = path;
    action.Append = append;
    try {
      action.Run(job_, lastAction);
    } catch (const Exception& e) {
      return e.GetMessage();
    }
    return std::wstring();
  }
  std::wstring Out(const std::string& relative) const { return WindowsPath("out/" + relative); }
};

TEST_F(WriteFileOutTest, CopiesMovesOrAppendsThePrintFile) {
  struct Case {
    const char* name;
    bool append;
    bool lastAction;
    const char* existing;  // the destination's content before, null for none
    std::string expected;
    bool spoolFileStays;
    const wchar_t* logged;
  };
  const std::string data = kPrintData;
  const Case cases[] = {
      {"copy", false, false, nullptr, data, true, L"Writing to file://"},
      {"copy over an existing file", false, false, "old content that is longer", data, true, L"Writing to file://"},
      {"move as the last action", false, true, "old", data, false, L"Writing to file://"},
      {"append to a new file", true, false, nullptr, data, true, L"Appending to file://"},
      {"append as the last action", true, true, "head|", "head|" + data, true, L"Appending to file://"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(machine_.Path("out"));
    WriteFile("spool/job.prn", data);
    if (c.existing != nullptr) {
      std::filesystem::create_directories(machine_.Path("out/a"));
      WriteFile("out/a/42.prn", c.existing);
    }
    const std::size_t before = LogLinesWith(c.logged + Out("a\\42.prn"));
    // The folders on the way are made; the serial number fills the file name.
    EXPECT_EQ(Run(Out("a/?SN?.prn"), c.append, c.lastAction), L"");
    EXPECT_EQ(ReadFile("out/a/42.prn"), c.expected);
    EXPECT_EQ(Exists("spool/job.prn"), c.spoolFileStays);
    EXPECT_EQ(LogLinesWith(c.logged + Out("a\\42.prn")), before + 1);
  }
}

TEST_F(WriteFileOutTest, PathIsCleanedBeforeUse) {
  EXPECT_EQ(Run(Out("x*y:z?SN?.prn"), false, false), L"");
  EXPECT_EQ(ReadFile("out/xyz42.prn"), kPrintData);
}

TEST_F(WriteFileOutTest, FailuresLeaveWithTheirMessages) {
  std::filesystem::create_directories(machine_.Path("out/taken.prn"));
  EXPECT_EQ(Run(Out("taken.prn"), false, false), L"WriteFile action: Error writing file Access is denied.");
  EXPECT_EQ(Run(L"out\\?SN?.prn", false, false), L"Incorrect path format in Write File action (path.cpp-65)");
  EXPECT_FALSE(Exists("out/42.prn"));

  job_->PutPrintFilePath(WindowsPath("spool/missing.prn"));
  EXPECT_EQ(Run(Out("copy.prn"), false, false),
            L"WriteFile action: Error writing file The system cannot find the file specified.");
  EXPECT_EQ(Run(Out("append.prn"), true, false).rfind(L"code:2 The system cannot find the file specified.", 0), 0u);
}

// A path that the file system refuses, or whose folder cannot be made, fails the action with the
// system's reason before anything is written or said to be.
TEST_F(WriteFileOutTest, AFileThatCannotBePlacedFailsBeforeItIsWritten) {
  std::filesystem::create_directories(machine_.Path("out"));
  WriteFile("out/blocker", "a file where a folder should be");
  struct Case {
    std::wstring path;
    std::wstring message;
  };
  const Case cases[] = {
      {Out("bad|name.prn"), L"WriteFile action: The file system does not take the path " + Out("bad|name.prn") +
                                L": The filename, directory name, or volume label syntax is incorrect. (path.cpp-56)"},
      {Out("blocker\\sub\\a.prn"), L"WriteFile action: The folder for the file " + Out("blocker\\sub\\a.prn") +
                                       L" could not be made: The system cannot find the path specified. (path.cpp-56)"},
  };
  for (const Case& c : cases) {
    for (const bool append : {false, true}) {
      EXPECT_EQ(Run(c.path, append, false), c.message);
    }
  }
  EXPECT_EQ(LogLinesWith(L"Writing to file://"), 0u);
  EXPECT_EQ(LogLinesWith(L"Appending to file://"), 0u);
  EXPECT_EQ(LogLinesWith(L"Problem creating folder"), 0u);
}

// A job value fills only its own place in the path: its separators may make folders below that
// place, but a "." or ".." that it makes, wholly or in part (also once the cleaning drops what
// stood between two dots), or a place that it leaves without a name, fails the action and writes
// nothing; the template's own ".." still counts.
TEST_F(WriteFileOutTest, AJobValueFillsOnlyItsOwnPlaceInThePath) {
  for (const char* folder : {"keys", "rootonly", "plant", "drop/subs/bob", "drop/subs/carol"})
    std::filesystem::create_directories(machine_.Path(folder));
  WriteFile("keys/machine.key", "key");
  WriteFile("drop/subs/bob/report.pdf", "bob's");
  struct Case {
    const char* path;  // under the machine
    const wchar_t* user;
    const wchar_t* document;
    const wchar_t* refusal;  // null when written
    const char* written;     // under the machine
  };
  const wchar_t* const climbs = L"the name \"..\" in the path ";
  const Case cases[] = {
      {"job-?DN?", L"ann", L"x\\..\\keys\\machine.key", climbs, nullptr},
      {"job-?DN?", L"ann", L"x\\..\\rootonly\\evil", climbs, nullptr},
      {"job-?DN?", L"ann", L"x/../keys/machine.key", climbs, nullptr},
      {"job-?DN?", L"ann", L"x\\.*.\\keys\\machine.key", climbs, nullptr},
      {"job-?DN?", L"ann", L"x\\.:.\\keys\\machine.key", climbs, nullptr},
      {"drop/subs/?UN?/?DN?", L"alice", L"..\\bob\\report.pdf", L"comes from the job's value ?DN?;", nullptr},
      {"drop/subs/?UN?/?DN?", L"..", L"bob\\report.pdf", L"comes from the job's value ?UN?;", nullptr},
      {"plant/job-?DN?.prn", L"ann", L"x\\..\\own", climbs, nullptr},
      {"out/.?DN?/x", L"ann", L".", climbs, nullptr},
      {"out/?DN?/x", L"ann", L".", L"the name \".\" in the path ", nullptr},
      {"out/?DN?..\\x", L"ann", L"a\\", L"comes from the job's value ?DN?;", nullptr},
      {"out/?DN?", L"ann", L"..", climbs, nullptr},
      {"drop/subs/?UN?/?DN?", L"carol", L"", L"ends in a separator and names no file", nullptr},
      {"out/?DN?", L"ann", L"sub\\", L"ends in a separator and names no file", nullptr},
      {"drop/subs/?UN?/?DN?", L"", L"carol", L"has an empty name in the place of the job's value ?UN?", nullptr},
      {"drop/subs/?UN?/?DN?", L"\\", L"carol", L"has an empty name in the place of the job's value ?UN?", nullptr},
      {"drop/?UN??DN?/x", L"", L"", L"the job's values ?UN? and ?DN?", nullptr},
      {"out/?DN?", L"ann", L"2026\\march.pdf", nullptr, "out/2026/march.pdf"},
      {"out/?DN?", L"ann", L"2026/april.pdf", nullptr, "out/2026/april.pdf"},
      {"out/?DN?", L"ann", L"\\\\server\\share\\x.pdf", nullptr, "out/server/share/x.pdf"},
      {"out/?DN?", L"ann", L"..report", nullptr, "out/..report"},
      {"out/../admin/?DN?", L"ann", L"doc", nullptr, "admin/doc"},
      {"out/?DN?/../?UN?.prn", L"ann", L"sub", nullptr, "out/ann.prn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " with " + platform::WideToUtf8(c.user) + ", " +
                 platform::WideToUtf8(c.document));
    job_->PutUserName(c.user);
    job_->PutDocument(c.document);
    const std::wstring error = Run(WindowsPath(c.path), false, false);
    if (c.refusal != nullptr) {
      EXPECT_EQ(error.rfind(L"Write File action: ", 0), 0u) << platform::WideToUtf8(error);
      EXPECT_NE(error.find(c.refusal), std::wstring::npos) << platform::WideToUtf8(error);
    } else {
      EXPECT_EQ(error, L"");
      EXPECT_EQ(ReadFile(c.written), kPrintData);
    }
  }
  EXPECT_EQ(ReadFile("keys/machine.key"), "key");
  EXPECT_EQ(ReadFile("drop/subs/bob/report.pdf"), "bob's");
  EXPECT_TRUE(std::filesystem::is_directory(machine_.Path("drop/subs/carol")));
  EXPECT_FALSE(Exists("rootonly/evil"));
  EXPECT_FALSE(Exists("own"));
  EXPECT_FALSE(Exists("drop/carol"));
  EXPECT_FALSE(Exists("out/x"));
}

// A path whose folder is the job's choice: one that starts with a job value, or whose own text
// climbs out of its folder after a value.
TEST_F(WriteFileOutTest, APathThatLeavesTheFolderItsOwnTextNamesIsRefused) {
  job_->PutDocument(WindowsPath("elsewhere"));
  EXPECT_NE(Run(L"?DN?", false, false).find(L"comes from the job's values"), std::wstring::npos);
  EXPECT_FALSE(Exists("elsewhere"));

  job_->PutDocument(L"doc");
  EXPECT_NE(Run(Out("?DN?\\..\\..\\x"), false, false).find(L" lies outside the folder " + WindowsPath("out")),
            std::wstring::npos);
  EXPECT_FALSE(Exists("x"));
}

TEST_F(WriteFileOutTest, DefaultPathFollowsTheDriverKind) {
  const auto path = [](bool text, bool xps, bool pdf) {
    EditContext context;
    context.isTextDriver = text;
    context.isXpsDriver = xps;
    context.isPdfDriver = pdf;
    return DefaultWriteFilePath(context);
  };
  EXPECT_EQ(path(false, false, false), L"C:\\Archive\\?SN?.prn");
  EXPECT_EQ(path(true, false, true), L"C:\\Archive\\?SN?.txt");
  EXPECT_EQ(path(false, true, true), L"C:\\Archive\\?SN?.xps");
  EXPECT_EQ(path(false, false, true), L"C:\\Archive\\?SN?.pdf");
}

}  // namespace
