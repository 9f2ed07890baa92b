/*
 * Creates a virtual printer through the engine's printer-change step, reporting progress to a sink
 * that ignores it, and commits the transaction at once.
 */
#include "virtual_printer.h"

#include "engine/changes/change_progress.h"
#include "engine/changes/printer_changes.h"
#include "engine/changes/step_transaction.h"

namespace {

class NoProgress : public IChangeProgress {
 public:
  void Update(int, const std::wstring&) override {}
};

}  // namespace

void AddVirtualPrinter(const std::wstring& name, const std::wstring& driver, const Actions& actions) {
  StepTransaction transaction;
  NoProgress progress;
  CreateVirtualPrinter(transaction, {name, driver, actions, L""}, progress);
  transaction.Commit();
}
