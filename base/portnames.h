#pragma once
// The names of the machine's printer ports, of every monitor, in the spooler's order. Pipe
// ports carry their full pipe name.
#include <string>
#include <vector>

class PortNames : public std::vector<std::wstring> {
 public:
  // Throws Win32Exception when the spooler cannot list its ports.
  PortNames();
};
