#pragma once
// The pipe of a virtual printer's port, which is also the Windows port of its printer: the
// prefix followed by the port's name. A printer is virtual when its port begins with it.
#include <string>

inline constexpr const wchar_t* PipePortPrefix = L"\\\\.\\pipe\\com.velloran.port\\";

inline std::wstring PipePortName(const std::wstring& portName) { return PipePortPrefix + portName; }

inline bool IsVirtualPrinterPort(const std::wstring& portText) { return portText.rfind(PipePortPrefix, 0) == 0; }
