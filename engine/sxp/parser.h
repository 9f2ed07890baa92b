#pragma once
// The reader of documents: drives expat and hands each element to the object on top of a stack
// of handlers. An object pushed for an element receives the start and end of every element
// inside it, and is popped when an element with its own tag ends while it is on top.
#include <expat.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sxp/element.h"
#include "engine/sxp/kept_element.h"
#include "engine/sxp/persist.h"

namespace SXP {

class IParser {
 public:
  virtual ~IParser() = default;
  virtual void PushHandler(IPersistObj& object) = 0;
  // Stops the delivery of elements: the document's root object has been read.
  virtual void Abort() = 0;
  // Called from BeginElement: the element that has just started is read whole into the given
  // element (which must live until the parse ends) and no handler sees any of it: an element of
  // a kind this program does not know, to be written back as it was.
  virtual void KeepElement(KeptElement& into) = 0;
  // A fault of the document that the reading survives, for the reader's owner to report.
  virtual void Warn(const std::wstring& text) = 0;
  // No fault, but something the document holds that its reader's owner tells the administrator
  // of once each time it is read (an action that never runs).
  virtual void Note(const std::wstring& text) = 0;
  // What the elements read from now on belong to, as words that follow an action's name in a
  // note (" of the printer \"Sales\""). Asked for when a note is made, so that it may name what
  // the document gives later than where it is set; none says nothing.
  using NotePlace = std::function<std::wstring()>;
  virtual void SetNotePlace(NotePlace place) = 0;
  virtual std::wstring PlaceOfNotes() const = 0;
};

// Results of ParseFile and Parse.
namespace ParseResult {
constexpr int kOk = 0;
constexpr int kCannotOpen = 1;
// 2 to 23: expat's error code plus one.
constexpr int kOtherXmlError = 24;
// The document's root element is not the root object's element.
constexpr int kWrongRootElement = 25;
// Elements nested deeper than any configuration goes (a hostile file).
constexpr int kTooDeep = 26;
}  // namespace ParseResult

class CParser : public IParser {
 public:
  // The root object is the first handler; the document's root element must be its element.
  explicit CParser(IPersistObj& root);
  ~CParser() override;
  CParser(const CParser&) = delete;
  CParser& operator=(const CParser&) = delete;

  // Parses the file (a path of this machine), reading it as a text-mode file (CR LF is LF).
  // Serves one document: afterwards the expat parser is released.
  int ParseFile(const std::string& path);
  // The two halves of ParseFile, for a caller that holds a lock only while the file is read.
  // ReadDocument: the whole file's bytes; false, with the error kCannotOpen set, when it cannot
  // be opened or read. ParseDocument: parses the bytes as ParseFile parses a file's.
  bool ReadDocument(const std::string& path, std::string& bytes);
  int ParseDocument(std::string_view bytes);
  // Feeds one block; 0 when it is accepted or when the parser has already been released.
  // What a reading object throws ends the parse and is thrown on from here.
  int Parse(const char* bytes, int length, bool final);
  // Releases the expat parser, the handler stack and the elements.
  void Reset();

  void PushHandler(IPersistObj& object) override { handlers_.push_back(&object); }
  void Abort() override { aborted_ = true; }
  void KeepElement(KeptElement& into) override;
  void Warn(const std::wstring& text) override { warnings_.push_back(text); }
  void Note(const std::wstring& text) override { notes_.push_back(text); }
  void SetNotePlace(NotePlace place) override { notePlace_ = std::move(place); }
  std::wstring PlaceOfNotes() const override { return notePlace_ ? notePlace_() : std::wstring(); }

  // The last error: its text ("No error" after a successful parse), line and column (-1: none).
  const std::string& ErrorText() const { return errorText_; }
  std::int32_t ErrorLine() const { return errorLine_; }
  std::int32_t ErrorColumn() const { return errorColumn_; }
  // Whether the root object has been read to the end of its element.
  bool RootEnded() const { return aborted_; }
  // The names of the elements kept whole, in the order they were read.
  const std::vector<std::string>& KeptElementNames() const { return keptNames_; }
  // What the reading objects warned of, in the order they did.
  const std::vector<std::wstring>& Warnings() const { return warnings_; }
  // What the reading objects noted, in the order they did.
  const std::vector<std::wstring>& Notes() const { return notes_; }

 private:
  template <typename Work>
  static void Guarded(void* self, const Work& work);
  static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes);
  static void XMLCALL OnEnd(void* self, const XML_Char* name);
  static void XMLCALL OnCharacters(void* self, const XML_Char* bytes, int length);

  void StartElement(const char* name, const char** attributes);
  void EndElement();
  void Characters(const char* bytes, int length);
  void SetError(int code, const std::string& text);
  // Whether expat's error lies past the block in which the root element ended.
  bool ErrorBeyondRootBlock() const;
  // Stops expat; Parse then reports the reason.
  void Stop(int reason);

  const Tag& rootTag_;
  std::vector<IPersistObj*> handlers_;
  // Elements from the document's root down to the current one; the objects are kept and
  // reused for later elements at the same depth.
  std::vector<std::unique_ptr<CElement>> elements_;
  std::size_t depth_ = 0;
  XML_Parser parser_ = nullptr;
  bool aborted_ = false;
  // Where the root element's end tag ends, counted in the bytes handed to expat.
  std::int64_t rootEnd_ = 0;
  // Set when the parse was stopped by this reader: kWrongRootElement or kTooDeep.
  int stopReason_ = ParseResult::kOk;
  // The kept element being read and its open descendants, innermost last; empty when no element
  // is being kept.
  std::vector<KeptElement*> kept_;
  std::vector<std::string> keptNames_;
  std::vector<std::wstring> warnings_;
  std::vector<std::wstring> notes_;
  NotePlace notePlace_;
  std::int32_t errorLine_ = -1;
  std::int32_t errorColumn_ = -1;
  std::string errorText_;
  std::exception_ptr failure_;
};

}  // namespace SXP
