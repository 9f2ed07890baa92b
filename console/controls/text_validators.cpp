/*
 * Runs the Required check on the control's text, bringing the control into view when it fails.
 */
#include "console/controls/text_validators.h"

#include "console/controls/text_checks.h"

bool NotEmptyValidator::Validate(wxWindow*) { return PassesChecks(ControlValue(), {Required(fieldName)}, GetWindow()); }
