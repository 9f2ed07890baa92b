/*
 * Delivers the print file to a path built from the Path template. Run first confines the expanded
 * path to the template's own folder, which throws before anything is written. It then creates the
 * folders below that folder and appends, copies or moves the file into place. The element's Path
 * and Append are saved and read under their tags.
 */
#include "engine/delivery/write_file_out.h"

#include "base/exception.h"
#include "base/log.h"
#include "base/path.h"
#include "engine/delivery/template_folder.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/tag.h"
#include "engine/templates/expand_template.h"
#include "platform/files/files_below.h"
#include "platform/last_error.h"

namespace {
const Tag kWriteFileOutTag("WriteFileOut");
const Tag kPathTag("Path");
const Tag kAppendTag("Append");
}  // namespace

const Tag& WriteFileOut::GetClassTag() const { return kWriteFileOutTag; }

void WriteFileOut::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kWriteFileOutTag, attributes);
  stream.WriteText(kPathTag, Path);
  stream.WriteBool(kAppendTag, Append);
  stream.CloseTag(kWriteFileOutTag);
}

void WriteFileOut::EndElement(SXP::IParser&, SXP::IElement& element) {
  if (element.IsA(kPathTag)) {
    element.ReadText(Path);
  } else if (element.IsA(kAppendTag)) {
    Append = element.ReadBool();
  }
}

void WriteFileOut::Run(JobPtr& job, bool lastAction) {
  // A path leaving the template's folder throws here, before any folder is created.
  const platform::PlaceBelow place = ConfineToTemplateFolder(GetName(), Path, ExpandTemplateRuns(Path, &*job));
  const std::wstring destination = place.Path();
  // The folders are made for an append too, so appending to a file not yet there creates it in a
  // new folder.
  CreateFoldersForFile(place);
  const std::wstring source = job->GetPrintFilePath();
  if (Append) {
    // The spool file stays in place: appending never takes it from the actions after this one.
    Log::Instance().Message(L"Appending to file://" + destination, false, nullptr);
    AppendFile(source, place);
    return;
  }
  Log::Instance().Message(L"Writing to file://" + destination, false, nullptr);
  // A delivered file reads as any new file in its folder, never with the spool file's mode.
  const bool written = lastAction ? platform::MoveFileToPlace(source, place) : platform::CopyFileToPlace(source, place);
  if (!written) {
    throw Exception(WriteFileFailure(platform::GetLastError()));
  }
}

bool WriteFileOut::Edit(wxWindow* parent, const EditContext& context) {
  if (Path.empty()) Path = DefaultWriteFilePath(context);
  return IActionObject::Edit(parent, context);
}

// The flags are tried in order, so a context with both isXpsDriver and isPdfDriver set gives
// "C:\Archive\?SN?.xps".
std::wstring DefaultWriteFilePath(const EditContext& context) {
  const wchar_t* extension = L".prn";
  if (context.isTextDriver) {
    extension = L".txt";
  } else if (context.isXpsDriver) {
    extension = L".xps";
  } else if (context.isPdfDriver) {
    extension = L".pdf";
  }
  return std::wstring(L"C:\\Archive\\?SN?") + extension;
}
