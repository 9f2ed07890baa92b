/*
 * Reads and writes the message template and error flag of a LogMessage element. At run time it
 * fills the template with the job's values and logs it, either as an error or as a message.
 */
#include "engine/actions/log_message.h"

#include "base/log.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/tag.h"
#include "engine/templates/expand_template.h"

namespace {
const Tag kLogMessageTag("LogMessage");
const Tag kMessageTag("Message");
const Tag kLogErrorTag("LogError");
}  // namespace

const Tag& LogMessage::GetClassTag() const { return kLogMessageTag; }

void LogMessage::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kLogMessageTag, attributes);
  stream.WriteText(kMessageTag, message);
  stream.WriteBool(kLogErrorTag, logError);
  stream.CloseTag(kLogMessageTag);
}

// Tags other than these two are ignored, and the fields keep their defaults.
void LogMessage::EndElement(SXP::IParser&, SXP::IElement& element) {
  if (element.IsA(kMessageTag)) {
    element.ReadText(message);
  } else if (element.IsA(kLogErrorTag)) {
    logError = element.ReadBool();
  }
}

void LogMessage::Run(JobPtr& job, bool) {
  // When the expansion throws, nothing is logged.
  const std::wstring text = ExpandTemplate(message, &*job);
  if (logError) {
    Log::Instance().Error(text, false, nullptr);
  } else {
    Log::Instance().Message(text, false, nullptr);
  }
}
