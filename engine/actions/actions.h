#pragma once
// The children of every group of actions (element "Actions"), and the rules by which a list of
// actions runs on a job.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/actions/action.h"

class Actions : public SXP::IPersistObj {
 public:
  using Child = std::shared_ptr<IActionObject>;

  std::size_t Count() const { return children.size(); }
  // The index must be below Count.
  Child At(std::size_t index) const { return children[index]; }
  void Add(Child child) { children.push_back(std::move(child)); }
  void Remove(std::size_t position) { children.erase(children.begin() + static_cast<std::ptrdiff_t>(position)); }
  void Clear() { children.clear(); }

  // The smallest wish of the direct children that take time-outs; INFINITE when none has one.
  // A child whose time-out fails is logged and counts as having no wish, so one failing action
  // never stops the listeners of the other ports.
  platform::DWORD GetTimeout() const;
  // The time-out work of every direct child that takes time-outs, in order; a failure is
  // logged and the next child still runs.
  void OnTimeout() const;

  // Runs the children in order: a set SkipNext is cleared and skips one child; a child's
  // failure is recorded on the job and logged, and the next child runs; a set Stop ends the
  // list. Only the last child gets the caller's lastAction.
  void RunChildren(JobPtr& job, bool lastAction) const;

  // For the groups that own a list: at the start of an "Actions" element the children read
  // from it replace the list's (so of two such elements the second wins); other starts are
  // left alone.
  void ReadAt(SXP::IParser& parser, SXP::IElement& element);

  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  // Each child element is an action of the kind its name gives; one of an unknown kind is kept
  // whole as an UnknownAction.
  void BeginElement(SXP::IParser& parser, SXP::IElement& element) override;
  void EndElement(SXP::IParser&, SXP::IElement&) override {}

  std::vector<Child> children;
};
