/*
 * Each check is a lambda that captures the field's name for its message and returns an empty
 * string when the text passes. PassesChecks runs a list of them in order, stops at the first
 * message, brings the field into view and shows that message. WholePath, ExistingFile,
 * ExistingPrinter, MailAddress and PortNumber pass an empty text, leaving emptiness to Required.
 */
#include "console/controls/text_checks.h"

#include <wx/bookctrl.h>
#include <wx/msgdlg.h>

#include <algorithm>

#include "base/exception.h"
#include "base/files.h"
#include "base/printer_handle.h"
#include "engine/mail/mail_addresses.h"
#include "engine/mail/mailbox.h"
#include "engine/templates/template_parser.h"
#include "engine/templates/template_variable_text.h"

namespace {

bool StartsWithVariable(const std::wstring& text) { return !text.empty() && text[0] == L'?'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The recipient with each template variable put by the text.
std::wstring WithVariablesAs(const std::wstring& recipient, const std::wstring& text) {
  std::wstring filled;
  std::wstring variable;
  for (std::size_t i = 0; i < recipient.size();) {
    if (CopyTemplateVariable(recipient, i, variable)) {
      filled += text;
    } else {
      filled += recipient[i++];
    }
  }
  return filled;
}

// Whether some job's values can make the recipient a mailbox: a variable stands for a part of
// an address or for a whole one.
bool CanBeMailbox(const std::wstring& recipient) {
  for (const wchar_t* value : {L"x", L"x@example.com"}) {
    if (mail::IsMailbox(mail::AddressOf(WithVariablesAs(recipient, value)))) return true;
  }
  return false;
}

void ShowField(wxWindow* field) {
  // Walks up from the field and, in each book control among its ancestors, selects the page that
  // holds it, so a field on a tab inside another tab shows both tabs.
  for (wxWindow* child = field; child->GetParent() != nullptr; child = child->GetParent()) {
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(child->GetParent())) {
      const int page = book->FindPage(child);
      if (page != wxNOT_FOUND && page != book->GetSelection()) book->SetSelection(static_cast<size_t>(page));
    }
  }
  field->SetFocus();
}

}  // namespace

TextCheck Required(const std::wstring& fieldName) {
  return [fieldName](const std::wstring& text) {
    return text.empty() ? L"Field " + fieldName + L" is required" : std::wstring();
  };
}

TextCheck ReadableTemplate(const std::wstring& fieldName) {
  return [fieldName](const std::wstring& text) {
    try {
      // Reads every token to the end, so a fault anywhere in the template throws.
      TemplateParser parser(text);
      while (!parser.AtEnd()) parser.NextToken();
      return std::wstring();
    } catch (const Exception& error) {
      return L"The template in the field " + fieldName + L" cannot be read:\n" + error.GetMessage();
    }
  };
}

TextCheck WholePath(const std::wstring& fieldName) {
  return [fieldName](const std::wstring& text) {
    const bool onDrive = text.size() >= 3 && IsDriveLetter(text[0]) && text[1] == L':' && text[2] == L'\\';
    // "C:" alone is too short to pass, while "c:\out" passes; a leading backslash covers
    // "\\server\share" too.
    if (text.empty() || onDrive || text[0] == L'\\' || StartsWithVariable(text)) return std::wstring();
    return L"The field " + fieldName + L" needs a whole path, one that starts with a drive such as C:\\ or with \\.";
  };
}

TextCheck ExistingFile(const std::wstring& fieldName) {
  return [fieldName](const std::wstring& text) {
    if (text.empty() || FileExists(text)) return std::wstring();
    return L"The file \"" + text + L"\" named in the field " + fieldName + L" does not exist.";
  };
}

TextCheck ExistingPrinter(const std::wstring& fieldName) {
  return [fieldName](const std::wstring& text) {
    if (text.empty() || text.rfind(L"\\\\", 0) == 0) return std::wstring();
    PrinterHandle printer;
    const platform::DWORD error = printer.Open(text, nullptr);
    // Open gives 0 when the spooler opened the printer; any other code becomes its system text in
    // the message.
    if (error == 0) return std::wstring();
    return L"The printer \"" + text + L"\" named in the field " + fieldName + L" cannot be opened on this machine: " +
           GetSystemErrorText(error);
  };
}

TextCheck MailAddress(const std::wstring& fieldName) {
  return [fieldName](const std::wstring& text) {
    if (text.empty()) return std::wstring();
    // "Name <name@domain>" names its address between the angle brackets.
    std::wstring address = text;
    if (const auto open = text.rfind(L'<'); open != std::wstring::npos && text.back() == L'>') {
      address = text.substr(open + 1, text.size() - open - 2);
    }
    const auto at = address.find(L'@');
    // One '@' that is neither first nor last, and no blank, comma, semicolon or angle bracket:
    // "a@b" passes, while "@b", "a@" and "a@b, c@d" fail.
    const bool whole = at != std::wstring::npos && at > 0 && at + 1 < address.size() &&
                       address.find(L'@', at + 1) == std::wstring::npos &&
                       address.find_first_of(L" \t,;<>") == std::wstring::npos;
    return whole ? std::wstring()
                 : L"The field " + fieldName +
                       L" needs one mail address, such as name@example.com or Name <name@example.com>.";
  };
}

TextCheck MailRecipients(const std::wstring& fieldName) {
  return [fieldName](const std::wstring& text) {
    const std::vector<std::wstring> recipients = mail::SplitAddressList(text, CopyTemplateVariable);
    // With no recipients the field is refused, so this check needs no Required beside it.
    if (recipients.empty()) return L"The field " + fieldName + L" needs at least one mail address.";
    for (const std::wstring& recipient : recipients) {
      if (!CanBeMailbox(recipient)) {
        return L"The field " + fieldName + L" holds \"" + recipient +
               L"\", which is no mail address: give addresses such as name@example.com or Name "
               L"<name@example.com>, separated by commas.";
      }
    }
    return std::wstring();
  };
}

TextCheck PortNumber(const std::wstring& fieldName) {
  return [fieldName](const std::wstring& text) {
    // Read from its leading digits, and empty for the usual port; a text without a digit at
    // its start would silently become that usual port too.
    const std::size_t digits = std::min(text.find_first_not_of(L"0123456789"), text.size());
    // At most five digits keeps stoul's value small before the 65535 test: "70000" fails on its
    // value, "123456" on its length.
    if (text.empty() || (digits > 0 && digits <= 5 && std::stoul(text.substr(0, digits)) <= 65535)) {
      return std::wstring();
    }
    return L"The field " + fieldName + L" needs a port number from 0 to 65535, or nothing for the usual port.";
  };
}

bool PassesChecks(const std::wstring& text, const std::vector<TextCheck>& checks, wxWindow* field) {
  for (const TextCheck& check : checks) {
    // The first check with a message stops the rest, so a list that puts Required first reports an
    // empty field as required.
    if (const std::wstring problem = check(text); !problem.empty()) {
      if (field != nullptr) ShowField(field);
      wxMessageBox(problem, L"Message", wxOK | wxCENTRE, nullptr);
      return false;
    }
  }
  return true;
}
