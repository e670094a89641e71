#include "png_button_accessible.h"

#include "png_button.h"
#include "panel/skin.h"
#include "ui/text.h"

namespace sombrel {
namespace {

// A button whose window lives but is bound no more has nothing to say.
bool Give(const CCountedString* text, char* out, int size) {
  if (!text || text->empty()) return false;
  CopyText(out, static_cast<size_t>(size), text->c_str());
  return true;
}

}  // namespace

bool CPngButtonAccessible::Description(char* text, int size) const {
  const CPngButton* button = CPngButton::FromWindow(window());
  return Give(button ? &button->description() : nullptr, text, size);
}

bool CPngButtonAccessible::KeyboardShortcut(char* text, int size) const {
  const CPngButton* button = CPngButton::FromWindow(window());
  return Give(button ? &button->shortcut() : nullptr, text, size);
}

bool CPngButtonAccessible::DefaultAction(char* text, int size) const {
  const CPngButton* button = CPngButton::FromWindow(window());
  return Give(button ? &button->defaultAction() : nullptr, text, size);
}

LONG CPngButtonAccessible::ExtraState() const {
  const CPngButton* button = CPngButton::FromWindow(window());
  if (!button) return 0;
  switch (button->shownState()) {
    // Hot tracked is where the mouse is, never where the focus is.
    case kStateHot: return button->tracking() ? STATE_SYSTEM_HOTTRACKED : 0;
    case kStatePressed: return STATE_SYSTEM_PRESSED;
    default: return 0;
  }
}

// Posted, so the reader's call returns before the panel ends; the button
// then takes it as BM_CLICK, the same notification a click sends.
HRESULT CPngButtonAccessible::DoDefaultAction() {
  return ::PostMessageA(window(), BM_CLICK, 0, 0) ? S_OK : E_FAIL;
}

}  // namespace sombrel
