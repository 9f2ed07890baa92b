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

// What the printing user chose (the document name here) may make folders inside the one the
// path names, never leave it; the administrator's own text may name any folder.
TEST_F(WriteFileOutTest, JobValuesStayInsideTheFolderThePathNames) {
  struct Case {
    const wchar_t* document;
    const char* written;  // under the machine; null when refused
  };
  const Case cases[] = {
      {L"..\\..\\etc\\x", nullptr},       {L"a/../../b", nullptr},      {L"..", nullptr},
      {L"sub\\..\\..\\out2\\x", nullptr}, {L"sub\\doc", "out/sub/doc"}, {L"a/./b/../c", "out/a/c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::WideToUtf8(c.document));
    job_->PutDocument(c.document);
    const std::wstring error = Run(Out("?DN?"), false, false);
    if (c.written == nullptr) {
      EXPECT_EQ(error.rfind(L"Write File action: ", 0), 0u) << platform::WideToUtf8(error);
      EXPECT_NE(error.find(L" lies outside the folder " + WindowsPath("out")), std::wstring::npos);
    } else {
      EXPECT_EQ(error, L"");
      EXPECT_EQ(ReadFile(c.written), kPrintData);
    }
  }
  EXPECT_FALSE(Exists("etc"));
  EXPECT_FALSE(Exists("b"));
  EXPECT_FALSE(Exists("out2"));

  // A path that starts with a job value would let the job choose the root.
  job_->PutDocument(WindowsPath("elsewhere"));
  EXPECT_NE(Run(L"?DN?", false, false).find(L"comes from the job's values"), std::wstring::npos);
  EXPECT_FALSE(Exists("elsewhere"));

  job_->PutDocument(L"doc");
  EXPECT_EQ(Run(WindowsPath("out/../admin/?DN?"), false, false), L"");
  EXPECT_EQ(ReadFile("admin/doc"), kPrintData);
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
