#pragma once
// One change of the configuration: the file is loaded right before the change and saved right
// after it, so what another console or the service saved in the meantime is kept, and the
// service is told to reload.
#include <functional>

class Ports;

void ChangeSettings(const std::function<void(Ports& ports)>& change);
