#pragma once
// The command line of a program that an action starts: the program, then the arguments of a
// parameters template, each expanded for the job on its own and quoted, so that no job value
// (a document name with blanks or quotes ...) can add an argument or merge two.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/job/job.h"
#include "platform/win_types.h"

// The argument templates of a parameters template, split by the Windows command-line rules
// (blanks separate, double quotes group and are removed, backslashes escape only quotes);
// a template variable ("?DN|replace ' ' '_'?") stays whole, whatever it holds.
std::vector<std::wstring> SplitParameterTemplate(const std::wstring& parameters);

// The argument as the Windows command-line rules read it back whole.
std::wstring QuoteArgument(const std::wstring& argument);

// The program, in double quotes when it holds a blank and is not quoted yet, then each
// argument of the parameters expanded for the job and quoted. An argument that the program gets
// as a path of this machine (platform::IsMappedArgument) keeps each job value in its own place
// of the path as a written file's path does (job_values_in_path.h), but may name a folder: a
// "." or ".." name that a job value makes throws Exception, its message beginning with the
// action's name and naming the variable, and no command line is built.
std::wstring BuildCommandLine(const std::wstring& action, const std::wstring& program, const std::wstring& parameters,
                              const IJob* job);

// A time-out in seconds as a wait in milliseconds, without overflow: a time-out too long for a
// finite wait, or a negative one, waits as long as a finite wait can.
platform::DWORD TimeoutMilliseconds(std::int32_t seconds);
