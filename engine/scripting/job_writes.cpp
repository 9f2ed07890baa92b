/*
 * Picks the vbscript conversion that matches the property's type, so the result holds the
 * alternative that property's put reads; an unknown type yields a JobValue holding 0.
 */
#include "engine/scripting/job_writes.h"

#include "engine/vbscript/coercion.h"

JobValue ToJobValue(JobPropertyType type, const vbscript::Variant& value) {
  switch (type) {
    case JobPropertyType::Long:
      return vbscript::ToLong(value);
    case JobPropertyType::Text:
      return vbscript::ToString(value);
    case JobPropertyType::Date:
      return JobDate{vbscript::ToDate(value)};
    case JobPropertyType::Flag:
      return vbscript::ToBoolean(value);
  }
  return JobValue();
}
