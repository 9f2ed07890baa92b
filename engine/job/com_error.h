#pragma once
// The error that a failing call on an in-process component raises: the HRESULT of the call.
// It derives from nothing on purpose: the action lists tell it apart from Exception and report
// it as an unknown exception, as they do for any component failure.
#include "platform/win_types.h"

struct ComError {
  platform::HRESULT code;
};
