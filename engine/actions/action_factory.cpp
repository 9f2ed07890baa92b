/*
 * Turns an element's name into a new action, first through the fixed table of the engine's kinds
 * and then through the kinds registered at run time. ReadAction builds on this when a
 * configuration is read: it pushes the new action as the parser's handler, or keeps an element of
 * no known kind whole.
 */
#include "engine/actions/action_factory.h"

#include <mutex>
#include <vector>

#include "engine/accumulate/accumulate.h"
#include "engine/actions/actionlist.h"
#include "engine/actions/conditional.h"
#include "engine/actions/distiller.h"
#include "engine/actions/failover.h"
#include "engine/actions/loadbalancing.h"
#include "engine/actions/log_message.h"
#include "engine/actions/runas.h"
#include "engine/actions/sendmail.h"
#include "engine/actions/throw_exception.h"
#include "engine/actions/unknown_action.h"
#include "engine/delivery/reprint.h"
#include "engine/delivery/run_program.h"
#include "engine/delivery/write_file_out.h"
#include "engine/scripting/script.h"
#include "engine/sxp/element.h"
#include "engine/sxp/parser.h"
#include "engine/sxp/tag.h"

namespace {

template <typename Kind>
std::shared_ptr<IActionObject> Make() {
  // Straight into a pointer of the concrete class, so the right destructor runs.
  return std::make_shared<Kind>();
}

struct ActionKind {
  Tag tag;
  MakeAction make;
};

// Every kind of action by its element name. A kind joins this table when its class is built;
// a name not in it is kept whole on reading (UnknownAction).
const ActionKind kKinds[] = {
    {Tag("ActionList"), &Make<ActionList>},
    {Tag("LoadBalancing"), &Make<LoadBalancing>},
    {Tag("Failover"), &Make<FailOver>},
    {Tag("RunAs"), &Make<RunAs>},
    {Tag("SendMail"), &Make<SendMail>},
    {Tag("WriteFileOut"), &Make<WriteFileOut>},
    {Tag("RePrint"), &Make<RePrint>},
    {Tag("RunProgram"), &Make<RunProgram>},
    {Tag("Script"), &Make<Script>},
    {Tag("Accumulate"), &Make<Accumulate>},
    {Tag("LogMessage"), &Make<LogMessage>},
    {Tag("Conditional"), &Make<Conditional>},
    {Tag("ThrowException"), &Make<ThrowException>},
    {Tag("Distill"), &Make<Distiller>},
};

// Guards addedKinds, which RegisterActionKind may grow while CreateAction searches it; the fixed
// table is never changed and needs no lock.
std::mutex addedKindsLock;
std::vector<ActionKind> addedKinds;

}  // namespace

std::shared_ptr<IActionObject> CreateAction(SXP::IElement& element) {
  for (const auto& kind : kKinds) {
    if (element.IsA(kind.tag)) return kind.make();
  }
  std::lock_guard guard(addedKindsLock);
  for (const auto& kind : addedKinds) {
    if (element.IsA(kind.tag)) return kind.make();
  }
  return nullptr;
}

std::shared_ptr<IActionObject> ReadAction(SXP::IParser& parser, SXP::IElement& element) {
  if (auto action = CreateAction(element)) {
    // Pushed before returning, so the element's own content is handed to the new action rather
    // than to the list that asked for it.
    parser.PushHandler(*action);
    return action;
  }
  auto kept = std::make_shared<UnknownAction>();
  // The caller never gets null here: an unknown name yields an UnknownAction, so every child
  // element of a list stays in it.
  parser.KeepElement(kept->element);
  return kept;
}

void RegisterActionKind(const Tag& tag, MakeAction make) {
  std::lock_guard guard(addedKindsLock);
  // Registration only appends; a tag registered twice keeps its first maker, since the search
  // returns at the first match.
  addedKinds.push_back({tag, make});
}
