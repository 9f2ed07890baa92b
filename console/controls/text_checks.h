#pragma once
// Checks of a setting's text that an action's dialog makes on OK, so that a value that can
// never work is refused where it is typed rather than failing when a job is printed. Each
// check gives the text of the box that refuses the value, or nothing when the value passes.
#include <functional>
#include <string>
#include <vector>

class wxWindow;

using TextCheck = std::function<std::wstring(const std::wstring& text)>;

// The field must not be empty.
TextCheck Required(const std::wstring& fieldName);
// The field's template must be one the template language reads ("?SN|pad 6?"); the box
// carries the template parser's own message.
TextCheck ReadableTemplate(const std::wstring& fieldName);
// The path must start as a whole path ("C:\", "\\server\share\" or "\"); one that starts with
// a template variable can only be judged when a job is printed.
TextCheck WholePath(const std::wstring& fieldName);
// The file must exist.
TextCheck ExistingFile(const std::wstring& fieldName);
// The printer must be one of this machine's, one the spooler opens. A printer on another server
// ("\\server\printer") is left to the check of what the routing service can reach.
TextCheck ExistingPrinter(const std::wstring& fieldName);
// One mail address, "name@domain" or "Name <name@domain>".
TextCheck MailAddress(const std::wstring& fieldName);
// A list of recipients as the mail action reads its template: at least one, each a mailbox by
// the engine's own rule once its template variables are filled in. A variable may stand for a
// part of an address ("?UN?@example.com") or for a whole one.
TextCheck MailRecipients(const std::wstring& fieldName);

// A port number, 0 to 65535, read from the text's leading digits; empty for the usual port.
TextCheck PortNumber(const std::wstring& fieldName);

// Shows the first problem that the checks find in a box, with the field brought into view
// first (the page of every book that holds it selected, the field focused); true when there is
// none.
bool PassesChecks(const std::wstring& text, const std::vector<TextCheck>& checks, wxWindow* field);
