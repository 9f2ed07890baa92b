#pragma once
// The group action (element "ActionList"): also the list type of every port and of the global
// Before and After lists.
#include <string>

#include "engine/actions/actions.h"

class ActionList : public IActionObject, public ITimeoutAction {
 public:
  // Empty children, a new UID, the Label "New Port", no load balancing.
  ActionList();

  void SetLabel(const std::wstring& name) { label = name; }
  bool IsEmpty() const { return actions.Count() == 0; }
  // Advances the round-robin counter stored under the UID and returns the new index: the
  // stored value plus one, or 0 when that is not below the number of children.
  platform::DWORD NextRoundRobinIndex() const;

  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser& parser, SXP::IElement& element) override;
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  // Resets the job's Stop, SkipNext and Failed flags, then runs every child by the list rules,
  // or, with load balancing, the one child chosen round robin (its failure goes to the caller).
  void Run(JobPtr& job, bool lastAction) override;
  std::wstring GetIcon() const override { return L"actions"; }
  std::wstring GetName() const override { return L"Action Group"; }
  std::wstring GetDescription() const override { return label; }
  std::wstring GetHelpText() const override { return L"Create a group of actions"; }

  platform::DWORD GetTimeout() override { return actions.GetTimeout(); }
  void OnTimeout() override { actions.OnTimeout(); }

  Actions actions;
  // Names the registry value of the round-robin counter; a copied list keeps it, and with it
  // the counter.
  std::wstring uid;
  // The group's name; a port's name is its list's label.
  std::wstring label;
  bool enableLoadBalancing = false;
};
