#pragma once
// The console's help viewer: the help book shipped beside the program, shown at a numeric topic
// in a window of the console.
#include <wx/string.h>

class wxWindow;

// The help book that stands for a help file "<folder>/<stem>.chm": "<folder>/help/<stem>.hhp".
wxString HelpBookFor(const wxString& helpFilePosixPath);

// Shows the book's page for the topic in the console's help window (one per owner's top-level
// window, reused). Returns the help window, or null when the book or the topic does not exist.
wxWindow* ShowHelpTopic(wxWindow* owner, const wxString& bookPath, int topicId);

// Makes the console's help viewer the platform's help hook, so that help requests open it.
void InstallHelpViewer();
