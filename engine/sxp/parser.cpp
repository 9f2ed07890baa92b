#include "engine/sxp/parser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <utility>

#include "engine/sxp/tag.h"
#include "engine/sxp/text_mode.h"
#include "platform/unique_fd.h"

namespace SXP {

namespace {

// Files are read in blocks of this size, and the whole document goes to expat at once: expat
// scans an element or value that spans blocks again for each block, which took quadratic time
// for long values.
constexpr std::size_t kReadBlock = 1 << 20;
// expat takes a length that fits an int.
constexpr std::size_t kLargestPiece = 1 << 30;
// A document is read as if in blocks of this size: what follows the root element in the block
// where it ends is checked, anything in later blocks is never looked at, and hand-edited files
// rely on that.
constexpr std::int64_t kDocumentBlock = 8192;
// expat's codes 1 to 22 map to 2 to 23.
constexpr int kLastMappedExpatError = 22;
// Far beyond any configuration, and shallow enough that nested objects can be built, walked and
// destroyed recursively.
constexpr std::size_t kMaxDepth = 1000;

int MapExpatError(XML_Error error) {
  const int code = static_cast<int>(error);
  return code >= 1 && code <= kLastMappedExpatError ? code + 1 : ParseResult::kOtherXmlError;
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

CParser::CParser(IPersistObj& root) : rootTag_(root.GetClassTag()) {
  parser_ = XML_ParserCreate(nullptr);
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, &CParser::OnStart, &CParser::OnEnd);
  XML_SetCharacterDataHandler(parser_, &CParser::OnCharacters);
  handlers_.push_back(&root);
}

CParser::~CParser() { Reset(); }

void CParser::Reset() {
  if (parser_) XML_ParserFree(parser_);
  parser_ = nullptr;
  handlers_.clear();
  elements_.clear();
  kept_.clear();
  depth_ = 0;
}

int CParser::ParseFile(const std::string& path) {
  std::string bytes;
  if (!ReadDocument(path, bytes)) return ParseResult::kCannotOpen;
  return ParseDocument(bytes);
}

bool CParser::ReadDocument(const std::string& path, std::string& bytes) {
  SetError(ParseResult::kOk, "No error");
  bytes.clear();
  const platform::UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (!file.Valid() || fstat(file.Get(), &status) != 0) {
    Reset();
    SetError(ParseResult::kCannotOpen, "Can't open file");
    return false;
  }
  bytes.reserve(static_cast<std::size_t>(status.st_size));
  for (;;) {
    const std::size_t size = bytes.size();
    bytes.resize(size + kReadBlock);
    const ssize_t got = read(file.Get(), bytes.data() + size, kReadBlock);
    if (got < 0 && errno == EINTR) {
      bytes.resize(size);
      continue;
    }
    bytes.resize(size + static_cast<std::size_t>(got > 0 ? got : 0));
    if (got == 0) return true;
    if (got < 0) {
      Reset();
      SetError(ParseResult::kCannotOpen, "Can't read file");
      return false;
    }
  }
}

int CParser::ParseDocument(std::string_view bytes) {
  SetError(ParseResult::kOk, "No error");
  TextModeDecoder decoder;
  std::string decoded;
  decoder.Decode(bytes.data(), bytes.size(), true, decoded);
  int result = ParseResult::kOk;
  std::size_t offset = 0;
  do {
    const std::size_t piece = std::min(decoded.size() - offset, kLargestPiece);
    const bool final = offset + piece == decoded.size();
    result = Parse(decoded.data() + offset, static_cast<int>(piece), final);
    offset += piece;
  } while (offset < decoded.size() && !aborted_ && parser_ && result == ParseResult::kOk);
  Reset();
  return result;
}

int CParser::Parse(const char* bytes, int length, bool final) {
  if (!parser_) return ParseResult::kOk;
  if (XML_Parse(parser_, bytes, length, final ? 1 : 0) != XML_STATUS_ERROR) return ParseResult::kOk;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  if (ErrorBeyondRootBlock()) return ParseResult::kOk;
  errorLine_ = static_cast<std::int32_t>(XML_GetCurrentLineNumber(parser_));
  errorColumn_ = static_cast<std::int32_t>(XML_GetCurrentColumnNumber(parser_));
  if (stopReason_ == ParseResult::kWrongRootElement) {
    errorText_ = std::string("the document's root element is not <") + rootTag_.GetName() + ">";
    return stopReason_;
  }
  if (stopReason_ == ParseResult::kTooDeep) {
    errorText_ = "elements are nested too deeply";
    return stopReason_;
  }
  const XML_Error error = XML_GetErrorCode(parser_);
  errorText_ = XML_ErrorString(error);
  return MapExpatError(error);
}

bool CParser::ErrorBeyondRootBlock() const {
  if (!aborted_) return false;
  const std::int64_t rootBlock = (rootEnd_ - 1) / kDocumentBlock;
  return XML_GetCurrentByteIndex(parser_) / kDocumentBlock > rootBlock;
}

void CParser::SetError(int code, const std::string& text) {
  errorText_ = text;
  if (code == ParseResult::kOk || code == ParseResult::kCannotOpen) {
    errorLine_ = -1;
    errorColumn_ = -1;
  }
}

// A failure of a reading object must not unwind through expat: the parse stops, and Parse
// throws it once expat has returned.
template <typename Work>
void CParser::Guarded(void* self, const Work& work) {
  auto* parser = static_cast<CParser*>(self);
  try {
    work(*parser);
  } catch (...) {
    parser->failure_ = std::current_exception();
    parser->Stop(ParseResult::kOtherXmlError);
  }
}

void XMLCALL CParser::OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
  Guarded(self, [&](CParser& parser) { parser.StartElement(name, attributes); });
}

void XMLCALL CParser::OnEnd(void* self, const XML_Char*) {
  Guarded(self, [](CParser& parser) { parser.EndElement(); });
}

void XMLCALL CParser::OnCharacters(void* self, const XML_Char* bytes, int length) {
  Guarded(self, [&](CParser& parser) { parser.Characters(bytes, length); });
}

void CParser::KeepElement(KeptElement& into) {
  const CElement& element = *elements_[depth_ - 1];
  into.name = element.GetName();
  into.attributes = element.GetAttributes();
  into.text.clear();
  into.children.clear();
  kept_.assign(1, &into);
  keptNames_.push_back(into.name);
}

void CParser::Stop(int reason) {
  stopReason_ = reason;
  XML_StopParser(parser_, XML_FALSE);
}

void CParser::StartElement(const char* name, const char** attributes) {
  if (aborted_ || stopReason_ != ParseResult::kOk) return;
  if (depth_ + kept_.size() >= kMaxDepth) {
    Stop(ParseResult::kTooDeep);
    return;
  }
  if (!kept_.empty()) {
    // The parent's list of children grows only while none of them is open, so the pointers
    // on the stack stay valid.
    KeptElement& child = kept_.back()->children.emplace_back();
    child.name = name;
    for (const char** pair = attributes; pair && pair[0]; pair += 2) child.attributes[pair[0]] = pair[1];
    kept_.push_back(&child);
    return;
  }
  if (depth_ == elements_.size()) elements_.push_back(std::make_unique<CElement>());
  CElement& element = *elements_[depth_++];
  element.Start(name, attributes);
  // Any other root would leave the root object unread and be taken for an empty document.
  if (depth_ == 1 && !element.IsA(rootTag_)) {
    Stop(ParseResult::kWrongRootElement);
    return;
  }
  handlers_.back()->BeginElement(*this, element);
}

void CParser::EndElement() {
  if (aborted_ || stopReason_ != ParseResult::kOk) return;
  if (!kept_.empty()) {
    KeptElement& ended = *kept_.back();
    if (!ended.children.empty() && IsBlank(ended.text)) ended.text.clear();
    kept_.pop_back();
    if (kept_.empty()) --depth_;
    return;
  }
  CElement& element = *elements_[depth_ - 1];
  const std::int32_t index = element.TagIndex();
  IPersistObj* handler = handlers_.back();
  handler->EndElement(*this, element);
  --depth_;
  if (index != -1 && index == handler->GetClassTag().GetIndex()) {
    handlers_.pop_back();
    if (handlers_.empty()) {
      rootEnd_ = XML_GetCurrentByteIndex(parser_) + XML_GetCurrentByteCount(parser_);
      Abort();
    }
  }
}

void CParser::Characters(const char* bytes, int length) {
  if (aborted_ || stopReason_ != ParseResult::kOk || depth_ == 0) return;
  if (!kept_.empty()) {
    kept_.back()->text.append(bytes, static_cast<std::size_t>(length));
    return;
  }
  elements_[depth_ - 1]->AppendData(bytes, length);
}

}  // namespace SXP
