/*
 * Keeps the path, settings and timeout of a Distill element, so a configuration that holds one
 * reads them and writes them back as they were. Running the action only logs an error.
 */
#include "engine/actions/distiller.h"

#include "base/log.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/tag.h"

namespace {
const Tag kDistillTag("Distill");
const Tag kPathTag("Path");
const Tag kSettingsTag("Settings");
const Tag kTimeoutTag("Timeout");
}  // namespace

const Tag& Distiller::GetClassTag() const { return kDistillTag; }

void Distiller::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kDistillTag, attributes);
  stream.WriteText(kPathTag, path);
  stream.WriteText(kSettingsTag, settings);
  stream.WriteInt(kTimeoutTag, timeout);
  stream.CloseTag(kDistillTag);
}

// Each closed child element is matched by its tag. An unknown tag is ignored, so its field keeps
// the default from the header: 300 for the timeout.
void Distiller::EndElement(SXP::IParser&, SXP::IElement& element) {
  if (element.IsA(kPathTag)) {
    element.ReadText(path);
  } else if (element.IsA(kSettingsTag)) {
    element.ReadText(settings);
  } else if (element.IsA(kTimeoutTag)) {
    timeout = element.ReadInt();
  }
}

// The job and its flags are left untouched; the run consists of the log entry alone.
void Distiller::Run(JobPtr&, bool) { Log::Instance().Error(L"The Distiller action has been removed.", false, nullptr); }
