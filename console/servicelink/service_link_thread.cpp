/*
 * Starts a suspended thread with its event target, signals a stop by flag and event, and joins
 * only a thread that was resumed, since started_ is set after Resume.
 */
#include "console/servicelink/service_link_thread.h"

ServiceLinkThread::ServiceLinkThread() : Thread(platform::CREATE_SUSPENDED) {}

void ServiceLinkThread::Start(wxEvtHandler* target) {
  target_ = target;
  Resume();
  started_ = true;
}

void ServiceLinkThread::Stop() {
  stopRequested_ = true;
  stopEvent_.Set();
}

void ServiceLinkThread::StopAndWait() {
  Stop();
  if (started_) Wait();
}
