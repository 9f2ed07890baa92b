#pragma once
// The status thread of the service link: posts the routing service's state to the main
// window's controller when the thread starts and whenever the service signals a change.
#include "console/servicelink/service_link_thread.h"
#include "platform/win_types.h"

class ServiceStatusMessenger : public ServiceLinkThread {
 public:
  ~ServiceStatusMessenger() override;

  void PostStatus();

 private:
  platform::DWORD Run() override;
  // The service's state, or 0 (unknown) when it cannot be read.
  platform::DWORD ReadState();

  platform::DWORD lastPosted_ = 0;
};
