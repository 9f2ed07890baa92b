#pragma once
// How a client gets an instance of a named pipe. A Unix socket takes a client whenever its name
// is served (the connection waits in the listening socket's queue), while a pipe instance takes
// one client at a time and a client finds every instance taken at once (ERROR_PIPE_BUSY). So the
// client first asks, and the serving process answers at once from a thread of its own
// (pipe_acceptor.h). Each word is one byte (one record on a message pipe), and all of them come
// before the pipe's own data.
//
// - kAskInstance: the server answers kInstanceGiven, and the connection is from then on the
//   client's end of an instance that was listening; or kAllBusy, and closes, when none was.
// - kAskWait: the server answers with the default time-out of its pipe (four bytes, least
//   significant first), then with kInstanceListening once an instance listens (at once when
//   one does), and closes.
namespace platform {

inline constexpr unsigned char kAskInstance = 'O';
inline constexpr unsigned char kAskWait = 'W';
inline constexpr unsigned char kInstanceGiven = 'A';
inline constexpr unsigned char kAllBusy = 'B';
inline constexpr unsigned char kInstanceListening = 'L';

}  // namespace platform
