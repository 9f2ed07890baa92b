#pragma once
// The one entry into the template language for the actions: a template expanded against a
// job's values ("?SN?", "?DN|trim?" ...).
#include <string>

#include "engine/job/job.h"

// Builds the job's variables afresh, evaluates the template against them and returns the
// text. A null job throws ComError E_POINTER before anything is read; errors of the template
// language (Exception, Win32Exception) and of local-time conversion (std::out_of_range)
// propagate to the caller.
std::wstring ExpandTemplate(const std::wstring& text, const IJob* job);
