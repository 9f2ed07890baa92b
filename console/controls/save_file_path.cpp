/*
 * Works out the path to save to from a file dialog's typed name and the extension of its selected
 * file type. Before replacing an existing file that only the added extension names, it asks the
 * user itself.
 */
#include "console/controls/save_file_path.h"

#include <wx/arrstr.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace {

// ".txt" for a file type "*.txt" (the first of "*.txt;*.log"); empty for "*" or "*.*".
wxString FilterExtension(const wxFileDialog& dialog) {
  wxArrayString descriptions;
  wxArrayString filters;
  wxParseCommonDialogsFilter(dialog.GetWildcard(), descriptions, filters);
  const int index = dialog.GetFilterIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= filters.size()) return wxString();
  // Only the first pattern counts: for "Text|*.txt;*.log" at index 0 the pattern is "*.txt".
  const wxString pattern = filters[static_cast<std::size_t>(index)].BeforeFirst(L';').Trim().Trim(false);
  if (!pattern.StartsWith(L"*.")) return wxString();
  const wxString extension = pattern.Mid(1);
  // "*.*" leaves ".*", whose wildcard rejects it, so only a literal extension such as ".txt" is
  // ever added.
  return extension.find_first_of(L"*?") == wxString::npos ? extension : wxString();
}

}  // namespace

std::optional<wxString> ChosenSavePath(const wxFileDialog& dialog) {
  const wxString typed = dialog.GetPath();
  const wxString extension = FilterExtension(dialog);
  // A name with any extension already, such as "report.v2", is kept as typed.
  if (extension.empty() || wxFileName(typed).HasExt()) return typed;
  // E.g. "C:\out\log" under "*.txt" becomes "C:\out\log.txt".
  const wxString path = typed + extension;
  if (dialog.HasFlag(wxFD_OVERWRITE_PROMPT) && wxFileExists(path)) {
    const wxString question = wxString::Format(L"A file named \"%s\" already exists. Do you want to replace it?", path);
    // A No answer, or a closed box, gives no path.
    if (wxMessageBox(question, dialog.GetMessage(), wxYES_NO | wxICON_QUESTION | wxCENTRE, nullptr) != wxYES) {
      return std::nullopt;
    }
  }
  return path;
}
