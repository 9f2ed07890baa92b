/*
 * Writes the action as an empty ThrowException element and, when run, logs one line and throws, so
 * every job reaching it fails.
 */
#include "engine/actions/throw_exception.h"

#include "base/exception.h"
#include "base/log.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/tag.h"

namespace {
const Tag kThrowExceptionTag("ThrowException");
}  // namespace

const Tag& ThrowException::GetClassTag() const { return kThrowExceptionTag; }

void ThrowException::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kThrowExceptionTag, attributes);
  stream.CloseTag(kThrowExceptionTag);
}

void ThrowException::Run(JobPtr&, bool) {
  Log::Instance().Message(L"Throwing debug exception.", false, nullptr);
  throw Exception();
}
