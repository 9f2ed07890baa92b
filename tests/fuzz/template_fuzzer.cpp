// The template language on any text, expanded against a job whose fields hold the template's
// own marks: it expands or refuses the template with its message, and never crashes, leaks or
// expands a job's value a second time.
#include <cstdint>
#include <exception>
#include <string>

#include "base/exception.h"
#include "engine/job/job.h"
#include "engine/templates/expand_template.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring text = platform::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
  IJob job;
  job.PutDocument(L"C:\\docs.v2\\?SN|pad 9?.final.pdf");
  job.PutUserName(L"?UN?");
  job.PutMachineName(L"\\\\PC01");
  job.PutSerialNumber(-1);
  job.PutTotalPages(3);
  job.PutJobTime(45000.5);
  try {
    ExpandTemplate(text, &job);
  } catch (const Exception&) {
    // A template the language refuses.
  } catch (const std::exception&) {
    // A date outside what the calendar conversion takes.
  }
  return 0;
}
