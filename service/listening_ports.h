#pragma once
// The ports the service listens on, moved from one configuration to the next: a port whose
// record did not change keeps its listeners (a reload that changes nothing makes and ends no
// thread, and no connection waiting on an unchanged port is dropped); the others stop, and the
// new or changed ones start.
#include <map>
#include <memory>
#include <string>

#include "engine/config/settings.h"

class ListeningPorts {
 public:
  // Makes every port of next listen, taking over the listening ports whose record is the same;
  // the other listening ports stop, waiting for the jobs they are processing. A port that
  // cannot start is logged and the others start; it is started again by RestartStopped.
  void HandOver(const std::shared_ptr<Settings>& next);
  // A port left without a listener (the last one ended on a failure, or none could be started)
  // is an error of the log, and listens again.
  void RestartStopped();
  // Stops every listening port, waiting for the jobs being processed.
  void StopAll();

 private:
  // The listening ports by their record, the port's element as the configuration file holds it.
  std::multimap<std::string, Ports::Port> listening_;
};
