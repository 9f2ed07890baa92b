#pragma once
// Sample values of a job (element "TestFields"), kept with a Script action so that the script
// can be tried out in its editor on a job that looks real.
#include <cstdint>
#include <string>

#include "engine/sxp/persist.h"

class TestFields : public SXP::IPersistObj {
 public:
  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  // The element has no child objects.
  void BeginElement(SXP::IParser&, SXP::IElement&) override {}
  // Takes a leaf by its name: texts as they are, numbers as atol reads them.
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  std::wstring PrintFilePath = L"C:\\Archive\\1.prn";
  std::wstring DocumentName = L"Test Print";
  std::int32_t SerialNumber = 123;
  std::wstring DataType = L"RAW";
  std::int32_t TotalPages = 1;
  std::int32_t Copies = 1;
  std::wstring PrinterName = L"HP LaserJet 3Si";
  std::int32_t ID = 456;
};
