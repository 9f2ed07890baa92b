#pragma once
// Edits the sample job values of a script in a property grid, one row each.
#include "console/scripts/script_fields_editor.h"
#include "engine/scripting/test_fields.h"

class TestFieldsEditor {
 public:
  explicit TestFieldsEditor(wxWindow* parent);
  TestFieldsEditor(const TestFieldsEditor&) = delete;
  TestFieldsEditor& operator=(const TestFieldsEditor&) = delete;

  // Shows the values of fields; on OK they are read back into it. Returns the closing button's
  // id.
  int Edit();

  ScriptFieldsEditor& GetDialog() { return editor; }

  TestFields fields;

 private:
  ScriptFieldsEditor editor;
};
