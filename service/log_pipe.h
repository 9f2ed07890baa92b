#pragma once
// The log pipe as the service serves it: created when the service starts, with its server end
// installed in the log, so that every entry of the service reaches a watching console.
#include <memory>

#include "base/noncopyable.h"
#include "base/server_pipe.h"
#include "base/smarthandle.h"

class ServedLogPipe : public Noncopyable {
 public:
  // Creates the pipe and installs its server end. Throws Win32Exception when the pipe cannot be
  // created (an instance of the service that is still ending is waited for a while).
  ServedLogPipe();
  // Removes the server end from the log, then closes the pipe.
  ~ServedLogPipe();

 private:
  SmartHandle pipe_;
  std::unique_ptr<LogPipeServer> server_;
};
