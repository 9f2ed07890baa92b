#pragma once
// The COM initialisation of a thread, counted per thread (no COM exists here: components are
// in-process C++ classes), and the exception record that failing component calls fill.
#include <cstdint>
#include <string>

#include "platform/win_types.h"

namespace platform {

// S_OK for the thread's first initialisation, S_FALSE for each further one.
HRESULT CoInitialize(void* reserved);
// Undoes one CoInitialize of the calling thread; does nothing when none is left.
void CoUninitialize();
// How many initialisations of the calling thread are outstanding.
unsigned CoInitializeCount();

// The exception record of a failing component call. The texts are the record's own.
struct EXCEPINFO {
  std::uint16_t wCode = 0;
  std::uint16_t wReserved = 0;
  std::wstring bstrSource;
  std::wstring bstrDescription;
  std::wstring bstrHelpFile;
  DWORD dwHelpContext = 0;
  void* pvReserved = nullptr;
  void* pfnDeferredFillIn = nullptr;
  HRESULT scode = 0;
};

}  // namespace platform
