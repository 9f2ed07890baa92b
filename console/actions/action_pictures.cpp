/*
 * Maps a picture name to one of the XPM images compiled into the program, comparing the lowered
 * name against a fixed table.
 */
#include "console/actions/action_pictures.h"

#include "icons/actions/accumulate.xpm"
#include "icons/actions/actions.xpm"
#include "icons/actions/condition.xpm"
#include "icons/actions/distill.xpm"
#include "icons/actions/failover.xpm"
#include "icons/actions/loadbalance.xpm"
#include "icons/actions/logmessage.xpm"
#include "icons/actions/nullicon.xpm"
#include "icons/actions/reprint.xpm"
#include "icons/actions/runprogram.xpm"
#include "icons/actions/script.xpm"
#include "icons/actions/sendmail.xpm"
#include "icons/actions/user.xpm"
#include "icons/actions/writefile.xpm"
#include "platform/ascii_case.h"

namespace {

// Pairs a lower-case name with the XPM data of its picture.
struct NamedPicture {
  const wchar_t* name;
  const char* const* xpm;
};

// Every name is held in lower case, because the lookup lowers the name it is given before
// comparing.
constexpr NamedPicture kPictures[] = {
    {L"accumulate", accumulate_xpm},
    {L"actions", actions_xpm},
    {L"condition", condition_xpm},
    {L"distill", distill_xpm},
    {L"failover", failover_xpm},
    {L"loadbalance", loadbalance_xpm},
    {L"logmessage", logmessage_xpm},
    {L"nullicon", nullicon_xpm},
    {L"reprint", reprint_xpm},
    {L"runprogram", runprogram_xpm},
    {L"script", script_xpm},
    {L"sendmail", sendmail_xpm},
    {L"user", user_xpm},
    {L"writefile", writefile_xpm},
};

}  // namespace

wxBitmap ActionPicture(const std::wstring& name) {
  for (const NamedPicture& picture : kPictures) {
    // The given name is lowered before each comparison, so "WriteFile" matches the writefile
    // entry.
    if (platform::AsciiLower(name) == picture.name) return wxBitmap(picture.xpm);
  }
  // An unknown or empty name yields a default-constructed bitmap, which is not valid (IsOk is
  // false).
  return wxBitmap();
}
