#pragma once
// The one entry into the template language for the actions: a template expanded against a
// job's values ("?SN?", "?DN|trim?" ...).
#include <string>
#include <vector>

#include "engine/job/job.h"
#include "engine/templates/expanded_run.h"

// Builds the job's variables afresh, evaluates the template against them and returns the
// text. A null job throws ComError E_POINTER before anything is read; errors of the template
// language (Exception, Win32Exception) and of local-time conversion (std::out_of_range)
// propagate to the caller.
std::wstring ExpandTemplate(const std::wstring& text, const IJob* job);

// The same expansion with each run's origin (the template's text or a variable's value), for the
// actions that must know which part of a path or an address the job chose; fails as ExpandTemplate.
std::vector<ExpandedRun> ExpandTemplateRuns(const std::wstring& text, const IJob* job);
