#pragma once
// The buttons that fill a text control find it once, by id, among their parent's descendants.
class wxTextCtrl;
class wxWindow;

wxTextCtrl* FindTargetText(wxWindow* parent, int targetId);
