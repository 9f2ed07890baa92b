#pragma once
// The script editor's Run: the script runs on a job filled from the sample values on a thread of
// its own, so that the editor keeps painting and answering while it runs. The boxes the script
// shows (and the job's log entries) are carried to the main thread and shown there, and the end
// of the run is reported there.
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/scripting/test_fields.h"

class wxWindow;

class ScriptRunThread {
 public:
  // Called on the main thread when the run has ended, with the message of its failure (empty
  // when the script ended well).
  using Ended = std::function<void(const std::wstring& failure)>;

  // Starts the run; the job's log entries are shown over the owner.
  ScriptRunThread(std::wstring code, std::wstring language, const TestFields& fields, wxWindow* owner, Ended ended);
  // Waits for the run to end (within the script's bound): a box it still asks for is answered
  // Cancel at once, and ended is not called.
  ~ScriptRunThread();
  ScriptRunThread(const ScriptRunThread&) = delete;
  ScriptRunThread& operator=(const ScriptRunThread&) = delete;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};
