#pragma once
// The bytes that an object of the configuration is written as, alone at depth 0.
#include <string>

#include "engine/sxp/out_stream.h"

inline std::string Written(const SXP::IPersistObj& object) {
  SXP::COutStream stream;
  stream.WriteObject(object, {});
  return stream.Bytes();
}
