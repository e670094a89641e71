// The hot-key control as a screen reader sees it: a hot-key field named by
// the label before it, whose value is the combination's text.
#pragma once
#include <windows.h>

#include "ui/window_accessible.h"

namespace sombrel {

class CHotKeyAccessible : public CWindowAccessible {
 public:
  explicit CHotKeyAccessible(HWND control) : CWindowAccessible(control) {}

 protected:
  LONG Role() const override { return ROLE_SYSTEM_HOTKEYFIELD; }
  bool Name(char* text, int size) const override;
  bool Value(char* text, int size) const override;
};

}  // namespace sombrel
