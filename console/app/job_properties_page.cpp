#include "console/app/job_properties_page.h"

#include <wx/html/htmlwin.h>
// After the window, which brings what the processor is made of.
#include <wx/html/htmlproc.h>

#include "engine/scripting/job_properties.h"

namespace {

const wxString kPlace = "<!-- job properties -->";

const char* TypeName(JobPropertyType type) {
  switch (type) {
    case JobPropertyType::Long:
      return "Long (a whole number)";
    case JobPropertyType::Text:
      return "String";
    case JobPropertyType::Date:
      return "Date";
    case JobPropertyType::Flag:
      return "Boolean (True or False)";
  }
  return "";
}

// Every page the help window shows passes through it; only the page of scripts holds the place.
class JobPropertiesProcessor : public wxHtmlProcessor {
 public:
  wxString Process(const wxString& text) const override {
    if (text.find(kPlace) == wxString::npos) return text;
    wxString page = text;
    page.Replace(kPlace, JobPropertiesTable());
    return page;
  }
};

}  // namespace

wxString JobPropertiesTable() {
  wxString table =
      "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">"
      "<tr><th align=\"left\">Property</th><th align=\"left\">Type</th><th align=\"left\">A script may set "
      "it</th></tr>";
  for (const JobProperty& property : JobProperties()) {
    table += wxString::Format("<tr><td><code>JobInfo.%s</code></td><td>%s</td><td>%s</td></tr>", property.name,
                              TypeName(property.type), property.put ? "Yes" : "No");
  }
  return table + "</table>";
}

void InstallJobPropertiesPage() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // The toolkit owns its processors and deletes them when it ends.
  wxHtmlWindow::AddGlobalProcessor(new JobPropertiesProcessor);
}
