#pragma once
// The fields of one spooler job (its level-2 record and printing settings) as texts by name,
// from which the job intake builds the job object.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"

class JobInfo2Wrapper {
 public:
  // How the job record is fetched: the spooler's GetJobW for level 2, or a stand-in.
  using GetJobFunction = platform::BOOL (*)(platform::HANDLE printer, platform::DWORD jobId,
                                            platform::JOB_INFO_2W& job);

  // A null function throws Exception "Invalid GetJob function pointer".
  explicit JobInfo2Wrapper(GetJobFunction getJob);

  // Fetches the job (only job.JobId is read) from the printer and stores its fields, the spool
  // path as "PrintFilePath" and the port name as "PortName"; the printing settings only when
  // the job has them. Printer and spooler failures throw; returns true.
  bool Load(const std::wstring& printerName, const platform::JOB_INFO_2W& job, const std::wstring& spoolPath,
            const std::wstring& portName);
  // Stores the fields of a whole record that the caller has read already, as Load does.
  void Keep(const platform::JOB_INFO_2W& record, const std::wstring& spoolPath, const std::wstring& portName);

  // The field's text; empty for a field never stored.
  std::wstring Get(const std::wstring& name) const;
  // The printers the job came through before its own (its record's route), the first first.
  const std::vector<std::wstring>& Route() const { return route_; }
  // A numeric field (an id, a size) as the spooler's unsigned number; 0 for one never stored.
  platform::DWORD GetNumber(const std::wstring& name) const;
  void Set(const std::wstring& name, const std::wstring& text);
  // Stores the number as unsigned decimal text (-1 gives "4294967295").
  void SetNumber(const std::wstring& name, std::int32_t number);
  void SetSerialNumber(std::int32_t number);

 private:
  GetJobFunction getJob_;
  std::map<std::wstring, std::wstring> fields_;
  std::vector<std::wstring> route_;
};
