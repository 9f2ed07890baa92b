#pragma once
// The console's start-up: the administrator test, the main window with its controller and
// worker threads, the splash picture and the question whether to start the routing service.
#include <functional>
#include <string>

#include "platform/shell/message_box.h"

using AdministratorTest = std::function<bool()>;

// Returns whether the event loop is to run. A user who is not an administrator gets only the
// refusal; a console mutex that could not be made (its message given) is reported next.
bool StartConsole(const AdministratorTest& isAdministrator, const std::wstring& consoleMutexError);

// Waits while the service is starting, then offers to start it when it is stopped.
void PromptStartService(platform::HWND owner);
