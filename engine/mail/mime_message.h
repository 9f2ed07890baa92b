#pragma once
// A mail message being built: headers in the order they were set, a text body and file
// attachments, exported as one MIME document (multipart when it has attachments).
#include <string>
#include <vector>

#include "base/noncopyable.h"
#include "platform/files/files_below.h"

class GlobalMemory;

class MimeMessage : public Noncopyable {
 public:
  // A header set again keeps its place and takes the new value. Throws MimeException for a
  // name that no header can have.
  void SetHeader(const std::wstring& name, const std::wstring& value);
  void SetBody(const std::wstring& text);
  // The whole file under the name. A file that cannot be opened, measured or read throws
  // Win32Exception, and nothing is attached.
  void AttachFile(const std::wstring& path, const std::wstring& name);
  // The same for the file at the place, opened as OpenPlaceForReading opens it; another
  // account's file or folder there throws an Exception that names it (base/place_failure.h).
  void AttachFile(const platform::PlaceBelow& place, const std::wstring& name);
  void AttachData(std::string bytes, const std::wstring& name);

  // The message as it goes to the server, every line ending in CR LF.
  std::string Compose() const;
  // The composed message into a new global memory block that the owner then holds.
  void ExportMessage(GlobalMemory& block) const;

 private:
  struct Header {
    std::wstring name;
    std::wstring value;
  };
  struct Attachment {
    std::string bytes;
    std::wstring name;
  };

  bool HasHeader(const std::wstring& name) const;
  // Takes the handle (invalid when the open failed, with the last error set).
  void AttachOpenFile(platform::HANDLE file, const std::wstring& name);

  std::vector<Header> headers_;
  std::wstring body_;
  std::vector<Attachment> attachments_;
};
