#pragma once
// The pictures of the kinds of action, compiled in and looked up by the name that an action's
// GetIcon gives, without regard to case.
#include <wx/bitmap.h>

#include <string>

// The 32 x 32 picture of that name; an invalid bitmap for a name that has none.
wxBitmap ActionPicture(const std::wstring& name);

// The mark drawn over the picture of an action that runs under a condition.
inline const wchar_t* const kConditionPicture = L"condition";
// The picture whose width sets the margin of the list rows.
inline const wchar_t* const kMarginPicture = L"writefile";
