/*
 * Builds the sample values' grid with one row for each value of a TestFields, and a third column
 * naming the JobInfo member a script reads that value by. Edit copies the values into the rows,
 * shows the dialog, and copies the rows back only on OK. Each row's label is also its name, so
 * ShowScriptNames and Edit both find rows by the label constants.
 */
#include "console/scripts/test_fields_editor.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>

#include <algorithm>
#include <utility>

#include "engine/scripting/job_properties.h"

namespace {

// The rows, named by their labels, in the order the grid shows them.
constexpr const wchar_t* kPrintFilePath = L"PrintFilePath";
constexpr const wchar_t* kDocumentName = L"Document Name";
constexpr const wchar_t* kSerialNumber = L"Serial Number";
constexpr const wchar_t* kId = L"ID";
constexpr const wchar_t* kDataType = L"Data Type";
constexpr const wchar_t* kTotalPages = L"Total Pages";
constexpr const wchar_t* kCopies = L"Copies";
constexpr const wchar_t* kPrinterName = L"Printer Name";

// Room for a label, a value and a script name side by side.
constexpr int kGridWidth = 540;

// Each row beside the name a script reaches its value by, which is not always its label.
void ShowScriptNames(wxPropertyGrid& grid) {
  // Pairs each row's label with the name looked up in the job's property table. The label is what
  // the user sees and the second name is what the script uses, as "Document Name" against
  // "Document".
  const std::pair<const wchar_t*, const wchar_t*> rows[] = {{kPrintFilePath, L"PrintFilePath"},
                                                            {kDocumentName, L"Document"},
                                                            {kSerialNumber, L"SerialNumber"},
                                                            {kId, L"ID"},
                                                            {kDataType, L"DataType"},
                                                            {kTotalPages, L"TotalPages"},
                                                            {kCopies, L"Copies"},
                                                            {kPrinterName, L"PrinterName"}};
  // The script names go in the third column, index 2.
  grid.SetColumnCount(3);
  for (const auto& [label, scriptName] : rows) {
    const JobProperty* property = FindJobProperty(scriptName);
    // A name the table does not know leaves that row's third cell empty.
    if (property == nullptr) continue;
    // This must run after the rows are appended, since each row is found by its label. The cell
    // shows "JobInfo." followed by the name the property table gives.
    grid.GetProperty(label)->SetCell(2, wxPGCell(wxString(L"JobInfo.") + property->name));
  }
}

}  // namespace

TestFieldsEditor::TestFieldsEditor(wxWindow* parent)
    : editor(parent, ScriptFieldsEditor::ID_DIALOG, L"Script Fields Editor", wxDefaultPosition, wxSize(400, 300),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL) {
  wxPropertyGrid& grid = *editor.grid;
  // Label and name are both the constant, so the row can be found by its label. The file row gets
  // a button to browse for a file, and the number rows start at 0.
  grid.Append(new wxFileProperty(kPrintFilePath, kPrintFilePath, wxEmptyString));
  grid.Append(new wxStringProperty(kDocumentName, kDocumentName, wxEmptyString));
  grid.Append(new wxIntProperty(kSerialNumber, kSerialNumber, 0));
  grid.Append(new wxIntProperty(kId, kId, 0));
  grid.Append(new wxStringProperty(kDataType, kDataType, wxEmptyString));
  grid.Append(new wxIntProperty(kTotalPages, kTotalPages, 0));
  grid.Append(new wxIntProperty(kCopies, kCopies, 0));
  grid.Append(new wxStringProperty(kPrinterName, kPrinterName, wxEmptyString));
  ShowScriptNames(grid);
  // Wide enough for the script names beside the values, the three columns sharing the width.
  grid.SetWindowStyleFlag(grid.GetWindowStyleFlag() | wxPG_SPLITTER_AUTO_CENTER);
  for (unsigned column = 0; column < 3; ++column) grid.SetColumnProportion(column, 1);
  // A larger existing minimum width is kept: a minimum of 400 becomes 540, while one of 600 stays
  // 600.
  grid.SetMinSize(wxSize(std::max(kGridWidth, grid.GetMinSize().x), grid.GetMinSize().y));
  // The dialog was fitted when it was created, before the rows and this width existed, so it is
  // fitted again here.
  editor.GetSizer()->SetSizeHints(&editor);
}

int TestFieldsEditor::Edit() {
  wxPropertyGrid& grid = *editor.grid;
  // The rows are filled on every call, so the grid always starts from the current fields; the
  // numbers go in as long for the grid's integer rows.
  grid.SetPropertyValue(kPrintFilePath, wxString(fields.PrintFilePath));
  grid.SetPropertyValue(kDocumentName, wxString(fields.DocumentName));
  grid.SetPropertyValue(kSerialNumber, static_cast<long>(fields.SerialNumber));
  grid.SetPropertyValue(kId, static_cast<long>(fields.ID));
  grid.SetPropertyValue(kDataType, wxString(fields.DataType));
  grid.SetPropertyValue(kTotalPages, static_cast<long>(fields.TotalPages));
  grid.SetPropertyValue(kCopies, static_cast<long>(fields.Copies));
  grid.SetPropertyValue(kPrinterName, wxString(fields.PrinterName));
  const int result = editor.ShowModal();
  // Cancel or close returns at once, and fields keep their values.
  if (result != wxID_OK) return result;
  // An edit still open in a row counts, as it does when the grid loses the focus.
  grid.CommitChangesFromEditor();
  fields.PrintFilePath = grid.GetPropertyValueAsString(kPrintFilePath).ToStdWstring();
  fields.DocumentName = grid.GetPropertyValueAsString(kDocumentName).ToStdWstring();
  // Each integer row is read back and narrowed to the field's 32-bit type.
  fields.SerialNumber = static_cast<std::int32_t>(grid.GetPropertyValueAsInt(kSerialNumber));
  fields.ID = static_cast<std::int32_t>(grid.GetPropertyValueAsInt(kId));
  fields.DataType = grid.GetPropertyValueAsString(kDataType).ToStdWstring();
  fields.TotalPages = static_cast<std::int32_t>(grid.GetPropertyValueAsInt(kTotalPages));
  fields.Copies = static_cast<std::int32_t>(grid.GetPropertyValueAsInt(kCopies));
  fields.PrinterName = grid.GetPropertyValueAsString(kPrinterName).ToStdWstring();
  return result;
}
