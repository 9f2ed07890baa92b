#pragma once
// The accumulate action (element "Accumulate"): holds every job that reaches it in a store,
// and when a trigger fires hands the whole store, as one job, to its own children and empties
// it. The triggers: a page count or size reached and a text found (tested as each job is
// added), and a time without new jobs (the time-out that the ports' listeners wait for).
//
// The store outlives the process: a file named by the UID in the raw folder (the held print
// files, concatenated in arrival order; its last-write time is that of the last job added),
// and registry values named by the UID (the page count, the number of jobs and the names of the
// last job). A release whose children fail keeps the store's jobs in the kept folder. The
// store is the service's: inside a Run As group it is still read and written as the service,
// and only lent to the account while the children of a release run.
#include <cstdint>
#include <string>

#include "engine/actions/actions.h"
#include "platform/win_types.h"

struct StoreState;

class Accumulate : public IActionObject, public ITimeoutAction {
 public:
  // No trigger enabled, a new UID.
  Accumulate();

  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser& parser, SXP::IElement& element) override;
  // An element without "UID" is warned of: it gets a new UID at every load, which orphans the
  // jobs it holds.
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  // Holds the job; when a size or search trigger fires, runs the children on the whole store
  // (through this job, which gets its own values back afterwards) and empties the store. The
  // job goes on to the next action either way. Inside the release of an Accumulate with the
  // same UID, which holds the store, the job is refused.
  void Run(JobPtr& job, bool lastAction) override;
  std::wstring GetIcon() const override { return L"accumulate"; }
  std::wstring GetName() const override { return L"Accumulate"; }
  // "Trigger on " and the enabled triggers.
  std::wstring GetDescription() const override;
  std::wstring GetHelpText() const override { return L"Hold documents and wait for a trigger"; }

  // Milliseconds until the store is due, counted from the last job added: INFINITE without a
  // timeout trigger or a store; at most INFINITE - 1. A negative TimeoutSeconds (only a
  // hand-made file holds one) is never due. While the store is being worked on, or for a
  // minute after its time-out work failed (the failure then logged once), a later wish than
  // the store's own.
  platform::DWORD GetTimeout() override;
  // Releases a due store as a new job to the children and empties it. Returns at once when the
  // store is not due or another thread is working on it. A failure before the children ran
  // keeps the store, to be tried again a minute later.
  void OnTimeout() override;

  // The store's parts.
  std::wstring GetStorePath() const;
  // Whole mebibytes; 0 without a store.
  std::int64_t GetStoreSize() const;
  std::int64_t GetStoreBytes() const;
  platform::DWORD GetStorePages() const;
  void AppendJob(const JobPtr& job) const;
  bool CheckTriggers(const JobPtr& job) const;
  bool SizeTriggerReached() const;
  bool SearchTextFound(const JobPtr& job) const;
  // Deletes the store file, then the registry values. When the file cannot be deleted, the
  // values stay, the error is logged and the store is marked so that its jobs are never
  // released again.
  void ClearStore() const;

  // The registry values of the store are named by the UID (the page count), and by the UID
  // followed by these (the names of the last job added, the number of jobs held).
  static constexpr const wchar_t* kPrinterSuffix = L"-printer";
  static constexpr const wchar_t* kDocumentSuffix = L"-documentname";
  static constexpr const wchar_t* kUserSuffix = L"-username";
  static constexpr const wchar_t* kMachineSuffix = L"-machinename";
  static constexpr const wchar_t* kJobsSuffix = L"-jobs";

  std::wstring uid;
  bool timeoutTriggerEnabled = false;
  bool fileSizeTriggerEnabled = false;
  bool searchTriggerEnabled = false;
  std::int32_t timeoutSeconds = 30;
  // Pages, or mebibytes when fileSizeUnit is 1.
  std::int32_t fileSize = 100;
  // Case-sensitive; in the store's bytes only characters below 128 can match.
  std::wstring searchTriggerText;
  std::int32_t fileSizeUnit = 0;
  // 0: the job's document name; any other value: the store's bytes.
  std::int32_t searchType = 0;
  Actions actions;

 private:
  // GetTimeout with the store's lock held: while the work pauses after a failure, the pause
  // left; otherwise DueIn, a failure of which starts a pause.
  platform::DWORD Remaining(StoreState& store) const;
  platform::DWORD DueIn(StoreState& store, std::int64_t now) const;
  // Runs the children on the job, whose print file is the store. Inside a Run As group they act
  // as its account, to which the raw folder is closed: the store is lent to it meanwhile. When
  // they fail, the store's file goes to the kept folder (kept_jobs.h), so that clearing the
  // store loses no job.
  void ReleaseTo(JobPtr& job) const;
  // The job's Size for the whole store: its byte count, at most what the property holds.
  std::int32_t ReleasedSize() const;
  void ReleaseAsNewJob();

  bool uidRead_ = false;
};
