/*
 * Keeps an expression and one wrapped action, writes them back in the order they are read, and
 * borrows the wrapped action's icon, name, help, editor and availability, with fixed values when
 * nothing is wrapped. Run does nothing.
 */
#include "engine/actions/conditional.h"

#include "engine/actions/action_factory.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "engine/sxp/tag.h"

namespace {
const Tag kConditionalTag("Conditional");
const Tag kExpressionTag("Expression");
}  // namespace

const Tag& Conditional::GetClassTag() const { return kConditionalTag; }

void Conditional::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kConditionalTag, attributes);
  stream.WriteText(kExpressionTag, expression_);
  if (action_) stream.WriteObject(*action_, attributes);
  stream.CloseTag(kConditionalTag);
}

void Conditional::BeginElement(SXP::IParser& parser, SXP::IElement& element) {
  // Reset before the check, so the wrapped action is whatever the last child element held.
  action_.reset();
  if (!element.IsA(kExpressionTag)) action_ = ReadAction(parser, element);
}

void Conditional::EndElement(SXP::IParser& parser, SXP::IElement& element) {
  if (element.IsA(kExpressionTag)) element.ReadText(expression_);
  // Told once per reading of the configuration rather than on every job it would have run on.
  if (element.IsA(kConditionalTag) && action_) {
    parser.Note(L"The action \"" + GetName() + L"\"" + parser.PlaceOfNotes() + L" never runs: it runs only if \"" +
                expression_ + L"\", and conditions are not evaluated");
  }
}

void Conditional::Run(JobPtr&, bool) {}

bool Conditional::Edit(wxWindow* parent, const EditContext& context) {
  return action_ ? action_->Edit(parent, context) : true;
}

std::wstring Conditional::GetIcon() const { return action_ ? action_->GetIcon() : L"nullicon"; }

std::wstring Conditional::GetName() const { return action_ ? action_->GetName() : L"Conditional"; }

std::wstring Conditional::GetDescription() const {
  // With nothing wrapped the description is empty; a wrapped action described as X under
  // expression Y shows X, then an indented line "If Y".
  return action_ ? action_->GetDescription() + L"\n   If " + expression_ : std::wstring();
}

std::wstring Conditional::GetHelpText() const { return action_ ? action_->GetHelpText() : std::wstring(); }

// Unavailable when nothing is wrapped; otherwise as available as the wrapped action.
bool Conditional::IsAvailable() const { return action_ && action_->IsAvailable(); }
