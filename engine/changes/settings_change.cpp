#include "engine/changes/settings_change.h"

#include "engine/config/settings.h"

// Loads, lets change edit the ports, then saves; a throwing change saves nothing.
void ChangeSettings(const std::function<void(Ports& ports)>& change) {
  Settings settings;
  settings.Load();
  change(settings.ports);
  settings.Save();
}
