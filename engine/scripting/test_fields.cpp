/*
 * Writes and reads the TestFields element, which has eight leaves: four texts and four integers,
 * written in a fixed order. Reading goes by tag name, so the order of the leaves in the input does
 * not matter. An unknown leaf is ignored, and a missing one keeps the field's current value, which
 * at first is the declared default.
 */
#include "engine/scripting/test_fields.h"

#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/tag.h"

namespace {
// Has the same name that Script's BeginElement tests before it pushes fields, so an element
// written here is read back into the same object.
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

// Only end events matter because every child is a leaf. A repeated leaf overwrites the earlier
// value, so the last one wins.
void TestFields::EndElement(SXP::IParser&, SXP::IElement& element) {
  if (element.IsA(kPrintFilePathTag)) {
    element.ReadText(PrintFilePath);
  } else if (element.IsA(kDocumentNameTag)) {
    element.ReadText(DocumentName);
  } else if (element.IsA(kSerialNumberTag)) {
    SerialNumber = element.ReadInt();
  } else if (element.IsA(kDataTypeTag)) {
    element.ReadText(DataType);
  } else if (element.IsA(kTotalPagesTag)) {
    TotalPages = element.ReadInt();
  } else if (element.IsA(kCopiesTag)) {
    Copies = element.ReadInt();
  } else if (element.IsA(kPrinterNameTag)) {
    element.ReadText(PrinterName);
  } else if (element.IsA(kIdTag)) {
    ID = element.ReadInt();
  }
}
