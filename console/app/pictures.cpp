/*
 * Maps each name key from pictures.h to its compiled-in XPM data and builds bitmaps or the product
 * icon on demand by linear search.
 */
#include "console/app/pictures.h"

#include <array>

#include "icons/delete32.xpm"
#include "icons/edit32.xpm"
#include "icons/fields.xpm"
#include "icons/new32.xpm"
#include "icons/run_script.xpm"
#include "icons/textdoc32.xpm"
#include "icons/textdoc32_disabled.xpm"
#include "icons/vl3.xpm"

namespace pictures {

namespace {

struct NamedPicture {
  const wxString* name;
  const char* const* xpm;
};

// Holds pointers to the name strings, so lookups compare their text; an unlisted name yields an
// empty bitmap.
const std::array<NamedPicture, 8> kPictures{{
    {&NewTool, new32_xpm},
    {&EditTool, edit32_xpm},
    {&DeleteTool, delete32_xpm},
    {&TestTool, textdoc32_xpm},
    {&TestToolDisabled, textdoc32_disabled_xpm},
    {&ProductIcon, vl3_xpm},
    {&RunScriptTool, run_script_xpm},
    {&FieldsTool, fields_xpm},
}};

}  // namespace

wxBitmap Bitmap(const wxString& name) {
  for (const auto& picture : kPictures) {
    if (*picture.name == name) return wxBitmap(picture.xpm);
  }
  return wxNullBitmap;
}

wxIcon Icon(const wxString& name) {
  // Every other name gets an empty icon, even one that has a bitmap.
  if (name != ProductIcon) return wxNullIcon;
  return Product();
}

wxIcon Product() { return wxIcon(vl3_xpm); }

}  // namespace pictures
