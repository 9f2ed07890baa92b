#pragma once
// The title that a native message box asked for without a caption of its own shows.
inline const wchar_t* const kUntitledBoxCaption = L"Error";
