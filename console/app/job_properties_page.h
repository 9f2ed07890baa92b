#pragma once
// The help page of scripts lists every property of the job object as scripts reach it: its
// name, its type and whether a script may set it. The list is the job object's own, put into
// the page where it says "<!-- job properties -->" as the help window shows it.
#include <wx/string.h>

// The table of the job object's properties, in HTML.
wxString JobPropertiesTable();

// Makes every help window put the table where a page asks for it.
void InstallJobPropertiesPage();
