/*
 * Builds the list of action kinds that can be added, with one freshly made prototype for each of
 * eleven kinds. It decides whether a prototype may be added by looking for an editor registered
 * under its class tag.
 */
#include "console/actions/action_catalogue.h"

#include <memory>

#include "engine/accumulate/accumulate.h"
#include "engine/actions/action_editor.h"
#include "engine/actions/actionlist.h"
#include "engine/actions/failover.h"
#include "engine/actions/loadbalancing.h"
#include "engine/actions/log_message.h"
#include "engine/actions/runas.h"
#include "engine/actions/sendmail.h"
#include "engine/delivery/reprint.h"
#include "engine/delivery/run_program.h"
#include "engine/delivery/write_file_out.h"
#include "engine/scripting/script.h"
#include "engine/sxp/tag.h"

Actions BuildActionCatalogue() {
  Actions catalogue;
  catalogue.Add(std::make_shared<RePrint>());
  catalogue.Add(std::make_shared<WriteFileOut>());
  catalogue.Add(std::make_shared<LoadBalancing>());
  catalogue.Add(std::make_shared<FailOver>());
  catalogue.Add(std::make_shared<ActionList>());
  catalogue.Add(std::make_shared<RunProgram>());
  catalogue.Add(std::make_shared<Script>());
  catalogue.Add(std::make_shared<SendMail>());
  catalogue.Add(std::make_shared<Accumulate>());
  catalogue.Add(std::make_shared<RunAs>());
  catalogue.Add(std::make_shared<LogMessage>());
  return catalogue;
}

std::wstring WhyActionCannotBeAdded(const IActionObject& prototype) {
  // An empty string means the prototype can be added; a kind with no installed editor gets the
  // message naming the prototype.
  if (FindActionEditor(prototype.GetClassTag())) return std::wstring();
  return L"\"" + prototype.GetName() +
         L"\" actions cannot be added yet: this version of Velloran has no editor for them.";
}
