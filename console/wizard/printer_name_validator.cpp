#include "console/wizard/printer_name_validator.h"

#include <wx/msgdlg.h>

#include <algorithm>

#include "base/exception.h"
#include "base/log.h"
#include "base/portnames.h"
#include "engine/changes/printer_name.h"
#include "engine/ports/pipe_port.h"
#include "engine/printing/printers.h"
#include "platform/ascii_case.h"

namespace {

constexpr const wchar_t* kPrinterNameUsed = L"This printer name is already used, please enter a unique name";
constexpr const wchar_t* kPortNameUsed = L"This port name is already used, please enter a unique name";
constexpr const wchar_t* kCaseOnlyRename =
    L"The new name differs from the present name only in letter case. Printer and port names do not tell letter "
    L"case apart, so the printer cannot be renamed this way: keep the present name, or choose another one.";

bool IsBlank(const std::wstring& name) { return std::all_of(name.begin(), name.end(), IsBlankInName); }

bool HasBlankAround(const std::wstring& name) { return IsBlankInName(name.front()) || IsBlankInName(name.back()); }

// The spooler compares printer and port names without regard to ASCII case.
bool SameName(const std::wstring& a, const std::wstring& b) {
  return platform::AsciiLower(a) == platform::AsciiLower(b);
}

// A name that only looks like one in use would stand beside it in every list with the same
// label, so it counts as that name.
bool LooksTheSame(const std::wstring& a, const std::wstring& b) { return SameName(NameAsSeen(a), NameAsSeen(b)); }

std::wstring FindNameInUse(const std::wstring& name) {
  for (const auto& printer : GetPrinters(false)) {
    if (LooksTheSame(printer, name)) return kPrinterNameUsed;
  }
  const std::wstring pipePort = PipePortName(name);
  for (const auto& port : PortNames()) {
    if (LooksTheSame(port, name)) return kPortNameUsed;
    // A pipe port left over from an earlier printer may be reused; one that a printer still
    // uses may not, or two printers would share one port and one action list.
    if (LooksTheSame(port, pipePort) && !FindPrintersForPort(port).empty()) return kPortNameUsed;
  }
  return std::wstring();
}

}  // namespace

std::wstring FindPrinterNameProblem(const std::wstring& name, const std::wstring& originalName) {
  if (name.empty()) return L"Please enter a name for your virtual printer";
  // Such a printer would show no label in the list, on a port named by blanks.
  if (IsBlank(name))
    return L"A printer name cannot be made of spaces only, please enter a name for your virtual printer";
  if (name == originalName) return std::wstring();
  // " Alpha " would stand in the list beside "Alpha" with the same label, and the spooler
  // would hold both as different printers.
  if (HasBlankAround(name)) {
    return L"A printer name cannot begin or end with a space, please remove the spaces around the name";
  }
  // A rename moves the printer to a new port named after it, which the spooler would take for
  // the port it has already.
  if (SameName(name, originalName)) return kCaseOnlyRename;
  if (std::wstring problem = CheckPrinterName(name); !problem.empty()) return problem;
  try {
    return FindNameInUse(name);
  } catch (const Exception& error) {
    Log::Instance().Error(error.GetMessage(), false, nullptr);
  } catch (...) {
    Log::Instance().Error(L"Unknown exception in PrinterNameValidator::Validate", false, nullptr);
  }
  return std::wstring();
}

bool PrinterNameValidator::Validate(wxWindow*) {
  const std::wstring problem = FindPrinterNameProblem(ControlValue(), originalName);
  if (problem.empty()) return true;
  wxMessageBox(problem, L"Message", wxOK | wxCENTRE, nullptr);
  return false;
}
