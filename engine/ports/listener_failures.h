#pragma once
// How the listener threads report what they cannot carry out: as error entries of the log,
// never in a message box, so that the thread can go on or end on its own. Each logs the
// exception being handled; call them inside a catch block.

// A failure of a listener: an Exception with its message, a standard exception with its text,
// anything else as "Unknown exception in NamedPipeListener::Listen". Connections cause most of
// them, so the same text is logged once per burst (LogConnectionError).
void LogListenerFailure();

// A failure of a job's processing: an Exception with its message, anything else as
// "Unknown exception in ProcessFile()".
void LogProcessingFailure();
