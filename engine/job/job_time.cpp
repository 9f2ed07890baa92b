/*
 * Reads the local clock and returns it converted to an OLE variant date.
 */
#include "engine/job/job_time.h"

#include "platform/clock.h"
#include "platform/variant_time.h"

double LocalTimeNow() {
  platform::SYSTEMTIME now{};
  platform::GetLocalTime(&now);
  double date = 0.0;
  platform::SystemTimeToVariantTime(&now, &date);
  return date;
}
