#include "engine/scripting/test_fields.h"

#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/tag.h"

namespace {
const Tag kTestFieldsTag("TestFields");
const Tag kPrintFilePathTag("PrintFilePath");
const Tag kDocumentNameTag("DocumentName");
const Tag kSerialNumberTag("SerialNumber");
const Tag kDataTypeTag("DataType");
const Tag kTotalPagesTag("TotalPages");
const Tag kCopiesTag("Copies");
const Tag kPrinterNameTag("PrinterName");
const Tag kIdTag("ID");
}  // namespace

const Tag& TestFields::GetClassTag() const { return kTestFieldsTag; }

void TestFields::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kTestFieldsTag, attributes);
  stream.WriteText(kPrintFilePathTag, PrintFilePath);
  stream.WriteText(kDocumentNameTag, DocumentName);
  stream.WriteInt(kSerialNumberTag, SerialNumber);
  stream.WriteText(kDataTypeTag, DataType);
  stream.WriteInt(kTotalPagesTag, TotalPages);
  stream.WriteInt(kCopiesTag, Copies);
  stream.WriteText(kPrinterNameTag, PrinterName);
  stream.WriteInt(kIdTag, ID);
  stream.CloseTag(kTestFieldsTag);
}

void TestFields::EndElement(SXP::IParser&, SXP::IElement& element) {
  if (element.IsNamed("PrintFilePath")) {
    element.ReadText(PrintFilePath);
  } else if (element.IsNamed("DocumentName")) {
    element.ReadText(DocumentName);
  } else if (element.IsNamed("SerialNumber")) {
    SerialNumber = element.ReadInt();
  } else if (element.IsNamed("DataType")) {
    element.ReadText(DataType);
  } else if (element.IsNamed("TotalPages")) {
    TotalPages = element.ReadInt();
  } else if (element.IsNamed("Copies")) {
    Copies = element.ReadInt();
  } else if (element.IsNamed("PrinterName")) {
    element.ReadText(PrinterName);
  } else if (element.IsNamed("ID")) {
    ID = element.ReadInt();
  }
}
