// The panel button as a screen reader sees it: a push button named by its
// label, described by its tip, with its letter as shortcut and "Press" as
// the default action, which chooses it as a click does.
#pragma once
#include <windows.h>

#include "ui/window_accessible.h"

namespace sombrel {

class CPngButtonAccessible : public CWindowAccessible {
 public:
  explicit CPngButtonAccessible(HWND button) : CWindowAccessible(button) {}

 protected:
  LONG Role() const override { return ROLE_SYSTEM_PUSHBUTTON; }
  bool Description(char* text, int size) const override;
  bool KeyboardShortcut(char* text, int size) const override;
  bool DefaultAction(char* text, int size) const override;
  LONG ExtraState() const override;
  HRESULT DoDefaultAction() override;
};

}  // namespace sombrel
