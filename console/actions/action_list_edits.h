#pragma once
// The row operations of an action list under edit, apart from the windows that show it. Each
// takes the current row (-1 for none) and returns the row to select afterwards (-1 for none);
// a row that is not in the list changes nothing.
#include "engine/actions/actions.h"

class IConditionSupport;

int DeleteActionRow(Actions& actions, int row);
int MoveActionRowUp(Actions& actions, int row);
int MoveActionRowDown(Actions& actions, int row);

// Puts a plain action under a condition, or edits the condition of a conditional one. An
// expression left empty takes the condition away again; a Conditional that wraps nothing then
// leaves the list, so no row is ever an empty pointer.
int EditRowCondition(Actions& actions, int row, const IConditionSupport& conditions, wxWindow* parent);
