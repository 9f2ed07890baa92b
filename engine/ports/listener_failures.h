#pragma once
// How the listener threads report what they cannot carry out: as error entries of the log,
// never in a message box, so that the thread can go on or end on its own. Each logs the
// exception being handled; call them inside a catch block.
#include <chrono>
#include <string>

#include "platform/win_types.h"

// A failure of a listener: an Exception with its message, a standard exception with its text,
// anything else as "Unknown exception in NamedPipeListener::Listen". Connections cause most of
// them, so the same text is logged once per burst (LogConnectionError).
void LogListenerFailure();

// The job's data could not be written to the raw folder (the exception being handled says why):
// "The job <id> of the printer "<printer>" was not taken into the raw folder <folder>: <text>",
// once per burst. Returns the reason for the job's status, without the code and source: "its
// data could not be kept in the raw folder <folder>: There is not enough space on the disk."
std::wstring LogJobNotTaken(const std::wstring& jobId, const std::wstring& printer, const std::wstring& folder);

// A failure of a job's processing: an Exception with its message, anything else as
// "Unknown exception in ProcessFile()".
void LogProcessingFailure();

// Whether the error says that the process is short of descriptors or memory now.
bool IsShortageError(platform::DWORD code);

// Whether the exception being handled says that the process is short of descriptors, memory or
// threads now, rather than that something is wrong for good.
bool IsResourceShortage();

// The port cannot listen now for want of descriptors, memory or threads (the exception being
// handled says which): "<port> cannot listen now: <text>; it tries again until it can", once
// per burst (LogConnectionError). Returns the text, for LogListeningAgain.
std::wstring LogListenerShortage(const std::wstring& portName);

// The port listens again after such a shortage: "<port> listens again, after <n> ms without a
// pipe instance (<text>)", once per burst. Written once the shortage is over, as its first
// entry may have found no descriptor to be written with.
void LogListeningAgain(const std::wstring& portName, std::chrono::steady_clock::duration without,
                       const std::wstring& shortage);
