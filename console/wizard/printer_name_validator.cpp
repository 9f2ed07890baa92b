#include "console/wizard/printer_name_validator.h"

#include <wx/msgdlg.h>

#include "base/exception.h"
#include "base/log.h"
#include "base/name_blanks.h"
#include "base/portnames.h"
#include "engine/changes/printer_name.h"
#include "engine/ports/pipe_port.h"
#include "engine/printing/printers.h"

namespace {

constexpr const wchar_t* kPrinterNameUsed = L"This printer name is already used, please enter a unique name";
constexpr const wchar_t* kPortNameUsed = L"This port name is already used, please enter a unique name";
constexpr const wchar_t* kCaseOnlyRename =
    L"The new name differs from the present name only in letter case. Printer and port names do not tell letter "
    L"case apart, so the printer cannot be renamed this way: keep the present name, or choose another one.";
constexpr const wchar_t* kLooksLikeOwnName =
    L"The new name looks the same as the present name: they differ only in characters that show as blank space or "
    L"as nothing. Keep the present name, or choose another one.";

// A name that only looks like one in use would stand beside it in every list with the same
// label, so it counts as that name.
std::wstring FindNameInUse(const std::wstring& name) {
  for (const auto& printer : GetPrinters(false)) {
    if (NamesLookTheSame(printer, name)) return kPrinterNameUsed;
  }
  const std::wstring pipePort = PipePortName(name);
  for (const auto& port : PortNames()) {
    if (NamesLookTheSame(port, name)) return kPortNameUsed;
    // A pipe port left over from an earlier printer may be reused; one that a printer still
    // uses may not, or two printers would share one port and one action list.
    if (NamesLookTheSame(port, pipePort) && !FindPrintersForPort(port).empty()) return kPortNameUsed;
  }
  return std::wstring();
}

}  // namespace

std::wstring FindPrinterNameProblem(const std::wstring& name, const std::wstring& originalName) {
  if (name.empty()) return L"Please enter a name for your virtual printer";
  // Such a printer would show no label in the list, on a port named by blanks.
  if (IsBlankName(name))
    return L"A printer name cannot be made of spaces only, please enter a name for your virtual printer";
  if (name == originalName) return std::wstring();
  // Checked before the blanks around it, so that the present name with an invisible character
  // added is told to be the present name rather than a name in use or one with a blank.
  if (!originalName.empty() && NameAsSeen(name) == NameAsSeen(originalName)) return kLooksLikeOwnName;
  // " Alpha " would stand in the list beside "Alpha" with the same label, and the spooler
  // would hold both as different printers.
  if (HasBlankAround(name)) {
    return L"A printer name cannot begin or end with a space, please remove the spaces around the name";
  }
  // A rename moves the printer to a new port named after it, which the spooler would take for
  // the port it has already.
  if (NamesLookTheSame(name, originalName)) return kCaseOnlyRename;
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
