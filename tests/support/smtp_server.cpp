/*
 * Runs a Python SMTP server script in a fresh temporary folder and reads back what the script
 * stored there. The constructor starts the script with flags for the options and polls for a port
 * file. Received messages are read from numbered folders under messages, each split into files for
 * the envelope, raw text, headers, body and numbered attachments. The destructor kills the server
 * before removing the folder.
 */
#include "support/smtp_server.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/program_runner.h"

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr auto kStartBound = std::chrono::seconds(30);
constexpr auto kPause = std::chrono::milliseconds(20);

// Reads a whole file as bytes and returns none when it cannot be opened, which callers treat as
// absent or not yet written.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compares byte by byte, ignoring case only for ASCII letters, so "Subject" matches "SUBJECT".
bool SameAsciiName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

ReceivedMail ReadMessage(const std::filesystem::path& folder) {
  ReceivedMail mail;
  // An envelope line starts with FROM, TO or AUTH followed by a space, or is TLS alone; a missing
  // file leaves the fields empty and encrypted false.
  for (const std::string& line : Lines(ReadFile(folder / "envelope.txt").value_or(""))) {
    if (line.rfind("FROM ", 0) == 0) mail.sender = line.substr(5);
    if (line.rfind("TO ", 0) == 0) mail.recipients.push_back(line.substr(3));
    if (line.rfind("AUTH ", 0) == 0) mail.login = line.substr(5);
    if (line == "TLS") mail.encrypted = true;
  }
  mail.raw = ReadFile(folder / "raw.eml").value_or("");
  for (const std::string& line : Lines(ReadFile(folder / "headers.txt").value_or(""))) {
    const std::size_t colon = line.find(": ");
    // Splits at the first colon-space, so a value may contain more of them; lines without one are
    // dropped.
    if (colon != std::string::npos) mail.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
  }
  mail.body = ReadFile(folder / "body.txt").value_or("");
  // Attachments are numbered from 0 and read until the first missing name file; a missing data
  // file gives empty bytes.
  for (int i = 0;; ++i) {
    const auto name = ReadFile(folder / "attachments" / (std::to_string(i) + ".name"));
    if (!name) break;
    mail.attachments.push_back({*name, ReadFile(folder / "attachments" / (std::to_string(i) + ".data")).value_or("")});
  }
  return mail;
}

}  // namespace

std::optional<std::string> ReceivedMail::Header(const std::string& name) const {
  for (const auto& header : headers) {
    if (SameAsciiName(header.first, name)) return header.second;
  }
  return std::nullopt;
}

std::size_t ReceivedMail::HeaderCount(const std::string& name) const {
  std::size_t count = 0;
  for (const auto& header : headers) count += SameAsciiName(header.first, name) ? 1 : 0;
  return count;
}

std::string SmtpTestServer::WhyUnavailable() {
  // Checks that the interpreter exists and can import aiosmtpd; the probe's error output gives the
  // reason when it cannot.
  if (!std::filesystem::exists(kPython)) return std::string(kPython) + " is missing (install python3-aiosmtpd)";
  const ProgramRun probe = RunProgram({kPython, "-c", "import aiosmtpd"});
  if (probe.exitCode != 0) return "Python's aiosmtpd is missing (install python3-aiosmtpd): " + probe.err;
  return std::string();
}

SmtpTestServer::SmtpTestServer(const Options& options) {
  std::string pattern = (std::filesystem::temp_directory_path() / "velloran-smtp-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make the mail server's folder");
  folder_ = pattern;
  std::vector<std::string> arguments{kPython, VELLORAN_SMTP_SERVER_SCRIPT, folder_};
  if (!options.account.empty()) arguments.insert(arguments.end(), {"--auth", options.account});
  if (options.startTls) arguments.push_back("--starttls");
  if (options.tls) arguments.push_back("--tls");
  if (options.smtpUtf8) arguments.push_back("--smtputf8");
  for (const std::string& refused : options.refusedRecipients) arguments.insert(arguments.end(), {"--refuse", refused});
  program_ = std::make_unique<StartedProgram>(arguments);

  const auto until = std::chrono::steady_clock::now() + kStartBound;
  int status = 0;
  // Polls every 20 ms for up to 30 s while the server runs; waitpid with WNOHANG returns 0 until
  // the server exits.
  while (std::chrono::steady_clock::now() < until && waitpid(program_->Id(), &status, WNOHANG) == 0) {
    if (const auto port = ReadFile(std::filesystem::path(folder_) / "port")) {
      // A port file that does not start with a number gives port 0.
      port_ = std::atoi(port->c_str());
      return;
    }
    std::this_thread::sleep_for(kPause);
  }
  const ProgramRun run = program_->Wait();
  throw std::runtime_error("the mail server did not start: " + run.err);
}

SmtpTestServer::~SmtpTestServer() {
  // The server is killed first so that it stops writing into the folder while the folder is
  // removed.
  program_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string SmtpTestServer::Certificate() const {
  return ReadFile(std::filesystem::path(folder_) / "cert.pem").value_or("");
}

std::size_t SmtpTestServer::MessageCount() const {
  std::size_t count = 0;
  while (std::filesystem::exists(std::filesystem::path(folder_) / "messages" / std::to_string(count + 1))) ++count;
  return count;
}

std::optional<ReceivedMail> SmtpTestServer::Message(std::size_t n, std::chrono::milliseconds bound) const {
  const std::filesystem::path folder = std::filesystem::path(folder_) / "messages" / std::to_string(n);
  const auto until = std::chrono::steady_clock::now() + bound;
  // With the default bound of 0, the folder is checked once, and none is returned at once if it is
  // absent.
  while (!std::filesystem::exists(folder)) {
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(kPause);
  }
  return ReadMessage(folder);
}
