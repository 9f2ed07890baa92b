#pragma once
// What a script writes to a property of the job object, converted to the property's type by the
// VBScript language's rules, whichever language wrote it: a number beyond a 32-bit property
// raises Overflow (6), a value that does not convert (text that is no number, a date that is
// none) Type mismatch (13), as vbscript::ScriptError.
#include "engine/scripting/job_properties.h"
#include "engine/vbscript/variant.h"

JobValue ToJobValue(JobPropertyType type, const vbscript::Variant& value);
