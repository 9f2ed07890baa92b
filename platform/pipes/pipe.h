#pragma once
// Named pipes. "\\.\pipe\NAME" is a Unix domain socket at <machine root>/pipe/NAME
// (PipeSocketPath). A message pipe is a SOCK_SEQPACKET socket, so every record arrives whole;
// a byte pipe is a SOCK_STREAM socket. The process that creates the first instance of a name
// serves it; the instances of a name live in that one process.
//
// As on Windows, a client gets an instance that listens or none: opening a pipe whose instances
// are all taken fails with ERROR_PIPE_BUSY, and WaitNamedPipeW waits for one to listen. An
// instance listens from its creation, and again from each DisconnectNamedPipe; it is taken from
// its client's open until its server disconnects or closes it, also when the client has gone. A
// client given an instance before ConnectNamedPipe is reported as having connected before it
// (ERROR_PIPE_CONNECTED). The serving process answers the clients from a thread of its own
// (pipe_acceptor.h).
//
// Clients open the pipe with CreateFileW (pipe_client.h). Handles are IoObjects: ReadFile, WriteFile (with or without
// OVERLAPPED), GetOverlappedResult, CancelIo and the waits of wait.h work on them. A handle is signalled when its last
// overlapped operation has completed. One overlapped operation runs per handle at a time.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/io.h"
#include "platform/win_types.h"

namespace platform {

struct SECURITY_ATTRIBUTES;

// Open modes (with FILE_FLAG_OVERLAPPED of file.h).
constexpr DWORD PIPE_ACCESS_INBOUND = 0x1;
constexpr DWORD PIPE_ACCESS_OUTBOUND = 0x2;
constexpr DWORD PIPE_ACCESS_DUPLEX = 0x3;
constexpr DWORD FILE_FLAG_FIRST_PIPE_INSTANCE = 0x00080000u;

// Pipe modes.
constexpr DWORD PIPE_WAIT = 0x0;
constexpr DWORD PIPE_NOWAIT = 0x1;
constexpr DWORD PIPE_READMODE_BYTE = 0x0;
constexpr DWORD PIPE_READMODE_MESSAGE = 0x2;
constexpr DWORD PIPE_TYPE_BYTE = 0x0;
constexpr DWORD PIPE_TYPE_MESSAGE = 0x4;
constexpr DWORD PIPE_REJECT_REMOTE_CLIENTS = 0x8;  // every client is local here

constexpr DWORD PIPE_UNLIMITED_INSTANCES = 255;

// Creates one server instance. Fails with ERROR_ACCESS_DENIED when FILE_FLAG_FIRST_PIPE_INSTANCE
// is given and the name exists, or when the name exists with another open mode or type;
// ERROR_PIPE_BUSY when every allowed instance exists or another process serves the name;
// ERROR_INVALID_NAME for a name that is not a pipe path; ERROR_INVALID_PARAMETER for a bad
// mode or instance count. Buffer sizes are accepted and not used; the default time-out is what
// WaitNamedPipeW waits with NMPWAIT_USE_DEFAULT_WAIT.
// The first instance of a name decides who may connect: administrators (root, and the owner
// of the machine root, to whom root gives the socket) always, other accounts when the security
// attributes let them (GrantsOtherAccounts).
HANDLE CreateNamedPipeW(const std::wstring& name, DWORD openMode, DWORD pipeMode, DWORD maxInstances,
                        DWORD outBufferSize, DWORD inBufferSize, DWORD defaultTimeOut,
                        const SECURITY_ATTRIBUTES* securityAttributes);

// An unnamed byte pipe, such as a started program's output goes through: data written to the
// write end is read from the read end. Unlike Windows' anonymous pipes, the read end takes
// overlapped reads too. Nobody else can reach either end.
BOOL CreatePipe(HANDLE* readPipe, HANDLE* writePipe);

// Takes a client on a server instance:
// - a client is (or was already) connected: FALSE with ERROR_PIPE_CONNECTED;
// - the connected client has closed its end and left nothing to read: FALSE with ERROR_NO_DATA;
// - no client yet: PIPE_NOWAIT fails with ERROR_PIPE_LISTENING; with an OVERLAPPED the
//   operation is pending (ERROR_IO_PENDING) and completes when a client comes; otherwise the
//   call blocks until one comes and returns TRUE.
BOOL ConnectNamedPipe(HANDLE pipe, OVERLAPPED* overlapped);

// The process at the other end of a server instance's connection; ERROR_PIPE_LISTENING when no
// client is connected.
BOOL GetNamedPipeClientProcessId(HANDLE pipe, DWORD* clientProcessId);

// Whether clients of a server instance's name wait for an instance to listen (WaitNamedPipeW):
// a server may then end a connection that brings nothing sooner. FALSE with ERROR_SUCCESS when
// none wait, with another code for a handle that is no server instance.
BOOL NamedPipeClientsWaiting(HANDLE pipe);

// Which clients of a server instance's name come first: the processes that bring its server what
// it waits for. A connection of such a process is held and answered also while the name holds as
// many connections as it may (the others beyond that are refused at once), and while it waits
// for an instance it is told before the others that one listens, the instance being kept for it
// a moment. The question is asked on the thread that answers every client, so it must be quick
// and never throw; its answer for a process holds for a second. The name keeps the last function
// set on any of its instances; an empty one makes every client equal.
BOOL SetNamedPipeFirstClients(HANDLE pipe, std::function<bool(DWORD processId)> comesFirst);

// Ends the connection of a server instance (the client reads the end of the pipe) and makes
// the instance listen for the next client. A pending operation fails with
// ERROR_PIPE_NOT_CONNECTED.
BOOL DisconnectNamedPipe(HANDLE pipe);

constexpr DWORD NMPWAIT_USE_DEFAULT_WAIT = 0x0;
constexpr DWORD NMPWAIT_WAIT_FOREVER = 0xFFFFFFFF;

// Waits until an instance of the pipe listens, so that CreateFileW can take it (another client
// may take it first: the open then fails with ERROR_PIPE_BUSY, and the wait is made again). The
// time-out is in milliseconds, NMPWAIT_WAIT_FOREVER, or NMPWAIT_USE_DEFAULT_WAIT for the default
// time-out the server gave CreateNamedPipeW (50 ms for 0). FALSE with ERROR_SEM_TIMEOUT when
// none listened in time, ERROR_FILE_NOT_FOUND when nothing serves the name or its server stops
// serving it meanwhile, ERROR_INVALID_NAME for a name that is not a pipe path.
BOOL WaitNamedPipeW(const std::wstring& name, DWORD timeOut);

// The server's side of a byte pipe whose client hands over an open file in place of its bytes,
// as the spooler does with a job's spool file (pipe_handover.h). Waits for what the client
// sends first; when it is a file, a new file at path becomes that file's data and is on the
// disk with its folder (ERROR_FILE_EXISTS when path names a file already: that file stays). Only
// the spooler's own spool file of the job (jobId), of one name and the size that the job's
// record holds (jobSize, 0 for none), is kept itself where it lies on the same file system, so
// that no byte is written again; any other file a client hands over is copied, at most jobSize
// bytes of it, and stays as it was (placed_file.h). TRUE with the size kept. FALSE with
// ERROR_NOT_SUPPORTED when the client sends bytes or nothing (ReadFile then reads them), other
// codes when no client is connected or the file cannot be placed.
BOOL ReceiveNamedPipeFile(HANDLE pipe, const std::wstring& path, DWORD jobId, DWORD jobSize, std::uint64_t* size);

// The job whose spool file the client of a byte pipe handed over, without waiting for it: TRUE
// with the job's id where the file is the spooler's own spool file of that job, of no other name
// (the one that ReceiveNamedPipeFile keeps itself); FALSE with ERROR_NOT_SUPPORTED when the
// client sent bytes, another file or nothing yet, other codes when no client is connected. The
// file stays handed, for what follows.
BOOL GetNamedPipeHandedJob(HANDLE pipe, DWORD* jobId);

// As ReceiveNamedPipeFile for a job whose record is not read yet (no size to hold the file to),
// without waiting (ERROR_NOT_SUPPORTED also while the client has sent nothing yet), and the file
// stays handed: a ReceiveNamedPipeFile or ReadFile after it still gets it.
BOOL PlaceNamedPipeHandedFile(HANDLE pipe, const std::wstring& path, DWORD jobId, std::uint64_t* size);

// Tells the client of a server instance that the server keeps all it sent: the spooler counts a
// job printed only once the port's server has confirmed it. FALSE with ERROR_NO_DATA when the
// client has gone.
BOOL ConfirmNamedPipeData(HANDLE pipe);
// Tells the client of a server instance why the server does not keep what it sent (the spooler
// writes it in the job's status); the client reads no confirmation after it.
BOOL RefuseNamedPipeData(HANDLE pipe, const std::wstring& reason);

}  // namespace platform
