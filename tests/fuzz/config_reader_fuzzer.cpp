// The configuration reader on any bytes: it must neither crash nor leak, and what it reads must
// write out as a document that reads back to the same configuration (write, read, write gives
// the same bytes, protected passwords aside, which are protected anew at every write).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>

#include "base/exception.h"
#include "engine/config/settings.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "platform/crypto/machine_key.h"

namespace {

// As Settings::Read reads a file, from the bytes.
bool Read(Settings& settings, std::string_view bytes) {
  SXP::CParser parser(settings);
  try {
    if (parser.ParseDocument(bytes) != SXP::ParseResult::kOk) return false;
    settings.ConvertLegacyActionLists();
  } catch (const Exception&) {
    return false;  // a value that its object refuses: the file cannot be read
  }
  return true;
}

// As Settings::Write writes a file.
std::string Write(const Settings& settings) {
  SXP::COutStream stream;
  stream.WriteDeclaration();
  stream.WriteObject(settings, {});
  return stream.Bytes();
}

// The document with its protected passwords masked.
std::string Masked(const std::string& document) {
  static const std::regex protectedPassword("<(Password|ProtectedPassword)>[^<]*</");
  return std::regex_replace(document, protectedPassword, "<$1>*</");
}

[[noreturn]] void Fail(const char* what, const std::string& first, const std::string& second) {
  std::fprintf(stderr, "%s\n--- first write:\n%s\n--- second write:\n%s\n", what, first.c_str(), second.c_str());
  std::abort();
}

}  // namespace

// Passwords are protected with the machine key: the fuzzer runs on a machine of its own in the
// working folder, which goes when the fuzzer ends (and with the folder when it fails).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static std::string root = (std::filesystem::current_path() / "machine-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr || setenv("VELLORAN_MACHINE", root.c_str(), 1) != 0 ||
      !platform::MakeMachineKey()) {
    std::fprintf(stderr, "cannot make the fuzzer's machine in %s\n", root.c_str());
    std::abort();
  }
  std::atexit([] { std::filesystem::remove_all(root); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Settings first;
  if (!Read(first, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  const std::string written = Write(first);
  Settings second;
  if (!Read(second, written)) Fail("a written configuration does not read back", written, "");
  const std::string again = Write(second);
  if (Masked(again) != Masked(written)) Fail("a configuration read back writes differently", written, again);
  return 0;
}
