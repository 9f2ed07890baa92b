#pragma once
// Finding in the spooler the job whose data arrives on a port's pipe: the spooler marks a job
// as printing before it connects to the port, so the job sought is the first printing job of
// the first printer on that port.
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

class JobInfo2Wrapper;

// Searches the first of the printers whose port list holds the port, up to 15 passes with
// pauses of 1, 2, 4 ... 16384 ms; after the first pass when the printer holds no job. Empty
// when no printing job was found; throws "Printer not found for port " and the port name when
// no printer holds the port, and the spooler's failures. With a client (its process id, 0 for
// none) only a job that this process delivers is taken: whoever else connects to the port's pipe
// never has its data taken for another's job.
std::shared_ptr<JobInfo2Wrapper> FindJob(const std::vector<std::wstring>& printers, const std::wstring& portName,
                                         platform::DWORD client);

// Tells the spooler that the port has taken the job found, before the client hears it: a client
// that ends before it hears so leaves the job to go, not to come a second time. Never throws: a
// job the spooler cannot mark is left to its client's hearing of the confirmation.
void MarkJobTaken(const JobInfo2Wrapper& job);
