#pragma once
// A machine with a raw folder for the stores of held jobs, print files to hold, a clock the test
// sets, and children that record the jobs released to them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "engine/accumulate/accumulate.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/tag.h"
#include "engine_fixture.h"
#include "platform/clock.h"
#include "probe_action.h"
#include "support/whole_file.h"
#include "written.h"

inline const Tag kSpyTag("TestSpy");

// What a child saw of a job released to it.
struct Released {
  std::wstring printFilePath;
  std::int32_t totalPages = 0;
  std::int32_t copies = 0;
  std::int32_t size = 0;
  std::wstring document;
  std::wstring user;
  std::wstring printer;
  std::wstring machine;
  std::wstring dataType;
  std::int32_t serialNumber = 0;
  std::int32_t id = -1;
  double jobTime = 0;
  // The store's bytes while the child ran.
  std::string bytes;
};

// A child that records every job it gets, then does what the test says.
class Spy : public IActionObject {
 public:
  void Run(JobPtr& job, bool) override {
    Released seen;
    seen.printFilePath = job->GetPrintFilePath();
    seen.totalPages = job->GetTotalPages();
    seen.copies = job->GetCopies();
    seen.size = job->GetSize();
    seen.document = job->GetDocument();
    seen.user = job->GetUserName();
    seen.printer = job->GetPrinterName();
    seen.machine = job->GetMachineName();
    seen.dataType = job->GetDataType();
    seen.serialNumber = job->GetSerialNumber();
    seen.id = job->GetID();
    seen.jobTime = job->GetJobTime();
    std::string path;
    if (readBytes && platform::MapPath(seen.printFilePath, path)) seen.bytes = ReadWholeFile(path);
    runs.push_back(seen);
    if (then) then(job);
  }
  const Tag& GetClassTag() const override { return kSpyTag; }
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override {
    stream.OpenTag(kSpyTag, attributes);
    stream.CloseTag(kSpyTag);
  }
  void BeginElement(SXP::IParser&, SXP::IElement&) override {}
  void EndElement(SXP::IParser&, SXP::IElement&) override {}
  std::wstring GetIcon() const override { return L""; }
  std::wstring GetName() const override { return L"Spy"; }
  std::wstring GetDescription() const override { return L""; }
  std::wstring GetHelpText() const override { return L""; }

  std::vector<Released> runs;
  std::function<void(JobPtr&)> then;
  bool readBytes = true;
};

class AccumulateTest : public EngineTest {
 protected:
  AccumulateTest() {
    std::filesystem::create_directory(machine_.Path("raw"));
    SetRegistryString(L"RawFolder", WindowsPath("raw"));
    SetRegistryString(L"SerialNumber", L"41");
  }
  ~AccumulateTest() override { platform::SetSystemTimeHook(nullptr); }

  // An action whose only child is a new spy.
  std::shared_ptr<Spy> AddSpy(Accumulate& action) {
    auto spy = std::make_shared<Spy>();
    action.actions.Add(spy);
    return spy;
  }

  // A print file of the given bytes, by its Windows path.
  std::wstring PrintFile(const std::string& bytes) {
    const std::string name = "job" + std::to_string(++files_) + ".prn";
    std::ofstream(machine_.Path(name), std::ios::binary) << bytes;
    return WindowsPath(name);
  }

  JobPtr Job(const std::string& bytes, std::int32_t pages = 1, std::int32_t copies = 1,
             const std::wstring& document = L"report.doc", const std::wstring& user = L"alice") {
    JobPtr job = NewJob();
    job->PutPrintFilePath(PrintFile(bytes));
    job->PutTotalPages(pages);
    job->PutCopies(copies);
    job->PutDocument(document);
    job->PutUserName(user);
    job->PutPrinterName(L"Mail");
    job->PutMachineName(L"\\\\DESK7");
    job->PutSize(static_cast<std::int32_t>(bytes.size()));
    return job;
  }

  std::string StorePath(const Accumulate& action) const {
    return machine_.Path("raw/" + platform::WideToUtf8(action.uid));
  }
  bool StoreExists(const Accumulate& action) const { return std::filesystem::exists(StorePath(action)); }
  std::string StoreBytes(const Accumulate& action) const { return ReadWholeFile(StorePath(action)); }

  // The registry values of the store: page count, printer, document, user and machine; each
  // "-" when missing.
  std::vector<std::wstring> StoreValues(const Accumulate& action) const {
    std::vector<std::wstring> values;
    platform::DWORD pages = 0;
    values.push_back(Read(action.uid, pages) ? std::to_wstring(pages) : L"-");
    for (const wchar_t* suffix : {Accumulate::kPrinterSuffix, Accumulate::kDocumentSuffix, Accumulate::kUserSuffix,
                                  Accumulate::kMachineSuffix}) {
      std::wstring text;
      values.push_back(Read(action.uid + suffix, text) ? text : L"-");
    }
    return values;
  }

  // The clock reads the store's last write plus the given milliseconds.
  void StoreIsOld(const Accumulate& action, std::int64_t milliseconds) {
    struct stat info {};
    ASSERT_EQ(0, stat(StorePath(action).c_str(), &info));
    const std::int64_t now = platform::FileTimeTo100ns(platform::FileTimeFromUnix(info.st_mtim)) + milliseconds * 10000;
    platform::SetSystemTimeHook([now] { return platform::FileTimeFrom100ns(now); });
  }

 private:
  static bool Read(const std::wstring& name, platform::DWORD& value) {
    RegistryKey key;
    key.Open(kProductKeyPath, platform::KEY_READ);
    return ReadRegistryDword(key.Get(), name, value) == platform::ERROR_SUCCESS;
  }
  static bool Read(const std::wstring& name, std::wstring& text) {
    RegistryKey key;
    key.Open(kProductKeyPath, platform::KEY_READ);
    return ReadRegistryString(key.Get(), name, text) == platform::ERROR_SUCCESS;
  }

  int files_ = 0;
};
