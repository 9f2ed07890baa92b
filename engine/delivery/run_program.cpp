/*
 * Starts the program for a job and logs its output while it runs. Run builds the command line
 * first, then opens one pipe that the program's standard output, standard error or both write to.
 * It then waits, pass after pass, for either a finished read on that pipe or the program's end.
 * RunState holds every handle of one run, so each return or throw closes them. The Tag constants
 * name the element's parts for both WriteElement and EndElement.
 */
#include "engine/delivery/run_program.h"

#include "base/exception.h"
#include "base/log.h"
#include "base/smarthandle.h"
#include "base/stringtools.h"
#include "engine/delivery/program_arguments.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/tag.h"
#include "platform/kernel/event.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"
#include "platform/services/process.h"

namespace {
// Messages name runprogram.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"runprogram.cpp";

// These texts are the element names both written and read back, so a changed text no longer reads
// settings saved under the old one.
const Tag kRunProgramTag("RunProgram");
const Tag kProgramTag("Program");
const Tag kParametersTag("Parameters");
const Tag kTimeoutTag("Timeout");
const Tag kStdErrTag("StdErr");
const Tag kStdOutTag("StdOut");

constexpr platform::DWORD kReadPiece = 1024;

// What one run holds, released in this order: the read's event, the process, then the two
// ends of the capture pipe (closing the read end ends a read still pending, which the read
// record and buffer above must outlive).
struct RunState {
  char buffer[kReadPiece] = {};
  platform::OVERLAPPED read;
  SmartHandle readEnd;
  SmartHandle writeEnd;
  SmartHandle process;
  SmartHandle event;

  // Each read gets a new manual-reset event that starts unsignaled, so a signal left from the
  // previous read cannot wake the next wait; Reset releases the old event, and a failure to create
  // one throws.
  void NewReadRecord() {
    event.Reset(platform::CreateEventW(nullptr, true, false, nullptr));
    if (event.IsInvalid()) throw Win32Exception(118, kSource);
    read = platform::OVERLAPPED{};
    read.hEvent = event.Get();
  }
};

}  // namespace

const Tag& RunProgram::GetClassTag() const { return kRunProgramTag; }

void RunProgram::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kRunProgramTag, attributes);
  stream.WriteText(kProgramTag, Program);
  stream.WriteText(kParametersTag, Parameters);
  stream.WriteInt(kTimeoutTag, Timeout);
  stream.WriteBool(kStdErrTag, StdErr);
  stream.WriteBool(kStdOutTag, StdOut);
  stream.CloseTag(kRunProgramTag);
}

void RunProgram::EndElement(SXP::IParser&, SXP::IElement& element) {
  if (element.IsA(kProgramTag)) {
    element.ReadText(Program);
  } else if (element.IsA(kParametersTag)) {
    element.ReadText(Parameters);
  } else if (element.IsA(kTimeoutTag)) {
    Timeout = element.ReadInt();
  } else if (element.IsA(kStdErrTag)) {
    StdErr = element.ReadBool();
  } else if (element.IsA(kStdOutTag)) {
    StdOut = element.ReadBool();
  }
}

void RunProgram::Run(JobPtr& job, bool) {
  using namespace platform;
  Log::Instance().Message(L"Running external program: " + Program, false, nullptr);
  // Cleared first, so a time-out or an exit code that cannot be read leaves 0, not a code from an
  // earlier action.
  job->PutExitCode(0);
  // A job value out of its place in a path argument throws here, before any pipe or process
  // exists.
  const std::wstring commandLine = BuildCommandLine(GetName(), Program, Parameters, &*job);

  RunState state;
  if (StdOut || StdErr) {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (CreatePipe(&readEnd, &writeEnd)) {
      state.readEnd.Reset(readEnd);
      state.writeEnd.Reset(writeEnd);
    } else {
      // The program still runs, without its output in the log.
      Log::Instance().Error(L"Unable to create named pipe, error: " + UnsignedToWide(GetLastError()), false, nullptr);
    }
  }
  STARTUPINFOW startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  // A stream goes to the pipe only when asked for and the pipe exists; both share the one pipe, so
  // their text is mixed in the log.
  startup.hStdOutput = StdOut && state.writeEnd.IsValid() ? state.writeEnd.Get() : GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = StdErr && state.writeEnd.IsValid() ? state.writeEnd.Get() : GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started;
  if (!CreateProcessW(Program, commandLine, startup, started)) throw Win32Exception(102, kSource);
  state.process.Reset(started.hProcess);

  state.NewReadRecord();
  const DWORD wait = TimeoutMilliseconds(Timeout);
  for (;;) {
    DWORD count = 0;
    // A read still pending ends with ERROR_IO_PENDING and completes through the event; any other
    // failure throws.
    if (state.readEnd.IsValid() && !ReadFile(state.readEnd.Get(), state.buffer, kReadPiece, &count, &state.read) &&
        GetLastError() != ERROR_IO_PENDING) {
      throw Win32Exception(130, kSource);
    }
    // The read comes first, so output already written is logged before the end is seen.
    const HANDLE objects[2] = {state.event.Get(), state.process.Get()};
    // The wait counts afresh on each pass, so Timeout (300 gives 300000 ms) limits each silence,
    // not the whole run; when output and the end are both signaled, the lower index, the read's
    // event, is returned first.
    const DWORD result = WaitForMultipleObjects(2, objects, false, wait);
    if (result == WAIT_FAILED) throw Win32Exception(138, kSource);
    if (result == WAIT_OBJECT_0 + 1) {
      DWORD exitCode = 0;
      // The 32 bits are kept as they are, so 0xFFFFFFFF reads as -1.
      if (GetExitCodeProcess(state.process.Get(), &exitCode)) job->PutExitCode(static_cast<std::int32_t>(exitCode));
      return;
    }
    if (result == WAIT_TIMEOUT) {
      Log::Instance().Message(L"Timeout waiting for process to complete in Run Program action.", false, nullptr);
      // The program is left running; only the handles in state are closed.
      return;
    }
    if (result == WAIT_OBJECT_0 && state.readEnd.IsValid()) {
      if (!GetOverlappedResult(state.readEnd.Get(), &state.read, &count, false)) {
        throw Win32Exception(156, kSource);
      }
      // A read of zero bytes logs nothing; the loop then starts the next read.
      if (count != 0) Log::Instance().Raw(state.buffer, static_cast<std::int32_t>(count));
    }
    state.NewReadRecord();
  }
}
