// Older files marked a group as load-balanced with an ActionList whose EnableLoadBalancing was
// true; such groups among a port's actions become LoadBalancing actions. The UID stays, so the
// round-robin counter stored under it goes on from where it stood.
#include "engine/actions/loadbalancing.h"
#include "engine/config/settings.h"

namespace {

// Depth first, entering ActionList children only.
void ConvertGroups(Actions& actions) {
  for (auto& child : actions.children) {
    auto* list = dynamic_cast<ActionList*>(child.get());
    if (!list) continue;
    ConvertGroups(list->actions);
    if (!list->enableLoadBalancing) continue;
    auto group = std::make_shared<LoadBalancing>();
    group->uid = list->uid;
    group->actions = list->actions;
    child = std::move(group);
  }
}

}  // namespace

void Settings::ConvertLegacyActionLists() {
  for (const auto& port : ports.portList) ConvertGroups(port->list.actions);
}
