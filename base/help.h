#pragma once
// Opening the help file at a topic.
#include "platform/shell/message_box.h"

class Help {
 public:
  // Opens "vl3_help.chm" from the running program's folder at the context id. Throws Exception
  // when the program's folder is unknown or no help window opens.
  void Show(platform::HWND owner, unsigned contextId);
};
