/*
 * Persists the Script action as a "Script" element holding Language and Code leaves and a nested
 * TestFields object, and runs the action through a fresh ScriptSite. Reading is split in two:
 * BeginElement hands the TestFields child to that object's own handler, and EndElement takes the
 * two text leaves.
 */
#include "engine/scripting/script.h"

#include <algorithm>

#include "base/log.h"
#include "engine/scripting/scriptsite.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "engine/sxp/tag.h"

namespace {
const Tag kScriptTag("Script");
const Tag kLanguageTag("Language");
const Tag kCodeTag("Code");
const Tag kTestFieldsTag("TestFields");
constexpr std::size_t kDescriptionLength = 41;
}  // namespace

const Tag& Script::GetClassTag() const { return kScriptTag; }

void Script::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kScriptTag, attributes);
  stream.WriteText(kLanguageTag, Language);
  stream.WriteText(kCodeTag, Code);
  stream.WriteObject(fields, attributes);
  stream.CloseTag(kScriptTag);
}

void Script::BeginElement(SXP::IParser& parser, SXP::IElement& element) {
  if (element.IsA(kTestFieldsTag)) parser.PushHandler(fields);
}

void Script::EndElement(SXP::IParser&, SXP::IElement& element) {
  if (element.IsA(kLanguageTag)) {
    element.ReadText(Language);
  } else if (element.IsA(kCodeTag)) {
    element.ReadText(Code);
  }
}

// The lastAction flag is not used. Each run builds its own site, so no error state carries over
// from an earlier run, and the site's default time limit applies.
void Script::Run(JobPtr& job, bool) {
  Log::Instance().Message(L"Running script.", false, nullptr);
  // The script works on the job itself: what it sets is what the later actions see.
  ScriptSite site;
  site.RunScript(Code, Language, &*job, false);
}

std::wstring Script::GetDescription() const {
  if (Code.empty()) return std::wstring();
  // The search starts at index 1, so a tab or line break as the very first character stays in the
  // description. When there is no break, npos is clamped by min: a 60-character single line gives
  // 41 characters, and "x=1\ny" gives "x=1".
  const std::size_t lineEnd = Code.find_first_of(L"\t\r\n", 1);
  return Code.substr(0, std::min(lineEnd, kDescriptionLength));
}
