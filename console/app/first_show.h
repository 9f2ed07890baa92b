#pragma once
// The first show of a top-level window under a window manager that reports the size of its
// frame.
class wxTopLevelWindow;

// Lays the window's controls out in the window's own size when it is first shown. Until the
// window manager has told the frame's size, the toolkit holds the window back at a stand-in
// width of two pixels and then lays the controls out at that width, which a toolbar, a menu bar
// or a scroll bar cannot take (warnings on standard error). Call it before the first Show.
void PrepareFirstShow(wxTopLevelWindow& window);
