#include "sel_shutdown_dlg.h"

#include <commctrl.h>
#include <windowsx.h>

#include <memory>
#include <new>

#include "later_menu.h"
#include "panel/panel_picture.h"
#include "panel_keys.h"
#include "panel_tip.h"
#include "png_button.h"
#include "power/action_choice.h"
#include "power/later_clock.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "tooltip/markup_plain_text.h"
#include "tooltip/rich_tooltip.h"
#include "ui/control_rect.h"
#include "ui/dpi.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"
#include "ui/resource_string.h"
#include "ui/text.h"

namespace sombrel {
namespace {

// One button painted within the panel's paint (WM_PRINTCLIENT), when it is
// in the part being painted.
struct ChildPaint {
  HWND panel;
  HDC dc;
  HRGN dirty;
  bool paintedAny;
};

BOOL CALLBACK PaintChild(HWND child, LPARAM context) {
  ChildPaint& pass = *reinterpret_cast<ChildPaint*>(context);
  if (::GetParent(child) != pass.panel || !(::GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE)) return TRUE;
  const RECT place = ChildRect(pass.panel, child);
  if (::IsRectEmpty(&place) || !::RectInRegion(pass.dirty, &place)) return TRUE;
  // Painted whole; where it reaches out of the part, it repaints that
  // itself should it be due.
  SavedDcState saved(pass.dc);
  ::OffsetViewportOrgEx(pass.dc, place.left, place.top, nullptr);
  ::SendMessageA(child, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(pass.dc), PRF_CLIENT);
  pass.paintedAny = true;
  return TRUE;
}

}  // namespace

CSelShutdownDlg::CSelShutdownDlg() : COstrelDialog(IDD_PANEL), stringModule_(PluginModule()) {}

// Out of line, where the tooltip is a complete type. The buttons that point
// to it went with the dialog window before this runs.
CSelShutdownDlg::~CSelShutdownDlg() = default;

void CSelShutdownDlg::OnInitDialog() {
  shiftHeld_ = false;
  buttonCount_ = 0;
  templateChildren_ = ::GetWindow(window(), GW_CHILD) != nullptr;
  // A panel opened again (or a second WM_INITDIALOG) starts a fresh tooltip.
  toolTip_.reset(new (std::nothrow) CRichToolTip(stringModule_));
  if (toolTip_) {
    // Its window comes with the first tip; without one the tips never
    // show, and the object stays harmless.
    toolTip_->CreateWhenNeeded(window(), 1);
    toolTip_->SetNotifyWindow(false);
    toolTip_->SetTrackingFlags(CRichToolTip::kTrackSticky);
    toolTip_->SetPlacement(kTipAboveRight);
    toolTip_->SetDelay(TTDT_INITIAL, 500);
    toolTip_->SetDelay(TTDT_AUTOPOP, 10000);
    toolTip_->SetMaxTextWidth(300);
    // Anchor, rounded corners, tips without an active window; no shadow.
    toolTip_->ChangeStyles(CRichToolTip::kAnchor | CRichToolTip::kRounded | CRichToolTip::kWithoutActiveWindow,
                           0xFFFFFFFFu);
  }
  // Never shown (the panel has no caption): what a screen reader says when
  // the panel opens, the caption picture's words in the module's language.
  CResourceString name;
  const char* panelName = name.LoadText(stringModule_, IDS_PANEL_NAME);
  if (!panelName[0]) panelName = name.LoadText(PluginModule(), IDS_PANEL_NAME);
  ::SetWindowTextA(window(), panelName);
  // Left out before the layout, so the built-in skin lays out (and labels)
  // only what remains.
  actions_ &= (available_ & permitted_) | ~kActionFlags;
  laterDeadline_ = 0;
  keys_ = CPanelKeys(stringModule_);
  SIZE size{};
  {
    // Everything the skin gives for 96 DPI is laid out at the panel's, and
    // the ground composed from it below is at that DPI too. One DC serves
    // both: each costs a trip to the window manager.
    WindowDc dc(window());
    skin_.Layout(dc.get(), stringModule_, actions_, &size, WindowDpi(window()));

    RECT desktop{};
    ::GetClientRect(::GetDesktopWindow(), &desktop);
    const int x = (desktop.right - desktop.left) / 2 - size.cx / 2 + desktop.left;
    const int y = (desktop.bottom - desktop.top) / 2 - size.cy / 2 + desktop.top;
    ::SetWindowPos(window(), nullptr, x, y, size.cx, size.cy, SWP_NOZORDER);
    // Centred on the desktop, a panel no larger than it is on the screen
    // whole; only a larger one needs the screens' bounds.
    RECT client{};
    ::GetClientRect(window(), &client);
    const bool fits = size.cx <= desktop.right - desktop.left && size.cy <= desktop.bottom - desktop.top;
    ComposeGround(dc.get(), fits ? client : CPanelGround::OnScreenPart(window()));
  }

  // The panel order is also the order of Tab and of the first focus.
  for (const ActionRow& row : kPanelOrder) {
    // A file skin has a button for every image it ships.
    if ((row.flag & kActionFlags) && !(row.flag & available_ & permitted_)) continue;
    std::unique_ptr<CPngButton> button(new (std::nothrow) CPngButton());
    CResourceString label;
    // Without a place in the skin there is no button, and no message either.
    if (!button ||
        !button->Create(window(), &skin_, row.flag, row.labelId ? label.LoadText(stringModule_, row.labelId) : ""))
      continue;
    CPngButton* made = button.release();  // its window deletes it
    if (buttonCount_ < kMaxButtons) {
      buttons_[buttonCount_++] = made->window();
    } else {
      templateChildren_ = true;  // more than the pass can list: it finds them
    }
    char tip[kPanelTipSize];
    BuildPanelTip(stringModule_, row, keys_.LetterOf(row.flag), tip, sizeof(tip));
    GiveVoice(made, row, tip);
    if (groundReady_) made->SetGround(&ground_);
    if (toolTip_) {
      made->SetToolTip(toolTip_.get());
      toolTip_->AddTip(made->window(), CCountedString(tip), nullptr, nullptr, 0);
    }
  }
}

void CSelShutdownDlg::GiveVoice(CPngButton* button, const ActionRow& row, const char* tip) const {
  // Its name, the label, came with its window.
  char description[500];
  MarkupPlainText(tip, description, sizeof(description));
  // The key that chooses it in this language; Cancel's is Escape, by the
  // name the keyboards of that language print on it.
  char shortcut[64] = {keys_.LetterOf(row.flag), '\0'};
  if (row.flag == kCancel) {
    CResourceString escape;
    const char* key = escape.LoadText(stringModule_, IDS_ESCAPE_KEY_NAME);
    CopyText(shortcut, key[0] ? key : "Esc");
  }
  CResourceString press;
  button->SetSpokenTexts(description, shortcut, press.LoadText(stringModule_, IDS_ACTION_PRESS));
}

bool CSelShutdownDlg::OnPaint() {
  // The buttons in the part to paint are painted here with the panel, in
  // the same pass (the first paint would otherwise be one per button), and
  // that part is validated in all of them at once. The part is taken before
  // BeginPaint empties it; without it the buttons paint themselves.
  UniqueRegion dirty(::CreateRectRgn(0, 0, 0, 0));
  if (dirty && ::GetUpdateRgn(window(), dirty.get(), FALSE) == ERROR) dirty.reset();
  PaintScope paint(window());
  if (!paint.dc()) return false;
  PaintContent(paint.dc());
  if (!dirty) return true;
  ChildPaint pass{window(), paint.dc(), dirty.get(), false};
  if (templateChildren_) {
    // One listing of the children, where stepping from one to the next
    // would ask the window manager for each (the listing itself asks once
    // more per child, for its own children).
    ::EnumChildWindows(window(), &PaintChild, reinterpret_cast<LPARAM>(&pass));
  } else {
    for (int i = 0; i < buttonCount_; ++i) PaintChild(buttons_[i], reinterpret_cast<LPARAM>(&pass));
  }
  if (pass.paintedAny) ::RedrawWindow(window(), nullptr, dirty.get(), RDW_VALIDATE | RDW_NOFRAME | RDW_ALLCHILDREN);
  return true;
}

CPanelPicture CSelShutdownDlg::Picture() const { return CPanelPicture(skin_, actions_); }

void CSelShutdownDlg::ComposeGround(HDC reference, const RECT& part) {
  ground_.Reset();
  groundReady_ = false;
  HDC ground = ground_.Prepare(reference, part);
  if (!ground) return;
  // Under a see-through background the panel shows what it erases with.
  ::SendMessageA(window(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(ground), 0);
  PaintFromSkin(ground);
  groundReady_ = true;
}

void CSelShutdownDlg::PaintContent(HDC dc) const {
  RECT needed{};
  ::GetClientRect(window(), &needed);
  RECT box{};
  const int kind = ::GetClipBox(dc, &box);
  if (kind == NULLREGION) return;
  if (kind != ERROR) ::IntersectRect(&needed, &needed, &box);
  if (groundReady_ && ground_.Copy(dc, needed.left, needed.top, needed)) return;
  // Where the ground was not kept (off the screen) or could not be made.
  PaintFromSkin(dc);
}

void CSelShutdownDlg::PaintFromSkin(HDC dc) const {
  RECT client{};
  ::GetClientRect(window(), &client);
  Picture().DrawGround(dc, client);
}

LRESULT CSelShutdownDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, int* handled) {
  *handled = 0;
  switch (message) {
    case WM_KEYDOWN:
      // Sent on by the focused button. A letter chooses its action whether
      // or not the panel shows a button for it, unless the administrator
      // turned that action off: then the key does nothing.
      if (const DWORD action = keys_.ActionOf(wParam)) {
        if (action & permitted_) Choose(action);
      }
      break;
    case WM_PRINTCLIENT:
      PaintContent(reinterpret_cast<HDC>(wParam));
      break;
    case WM_CONTEXTMENU:
      OfferLater(reinterpret_cast<HWND>(wParam), lParam);
      break;
    case WM_NEXTDLGCTL:
      // Tab or an arrow moves the focus: from now on it is shown.
      ShowFocusCues();
      break;
    case WM_ERASEBKGND:
      // The ground covers everything, what the erase would show included.
      if (groundReady_) {
        *handled = 1;
        return 1;
      }
      break;
    default:
      break;
  }
  return 0;
}

void CSelShutdownDlg::ShowFocusCues() const {
  // What WM_CHANGEUISTATE would make the system send to every child, sent
  // here because Wine sends nothing; on Windows it repeats what it sent.
  const WPARAM clear = MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS);
  for (HWND child = ::GetWindow(window(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessageA(child, WM_UPDATEUISTATE, clear, 0);
  }
}

void CSelShutdownDlg::OnCommand(DWORD wParam) {
  // Only the buttons' notifications (action + 100) mean anything here; a
  // stray command must not clear the enabled set, which the labels are
  // painted from for as long as the panel is open.
  const DWORD id = LOWORD(wParam);
  for (const ActionRow& row : kPanelOrder) {
    if (id != row.flag + CPngButton::kNotifyOffset) continue;
    if (row.flag == kCancel) {
      ::EndDialog(window(), IDCANCEL);
    } else {
      Choose(row.flag);
    }
    return;
  }
}

int CSelShutdownDlg::OnOK() {
  // Enter reaches the panel as IDOK whichever button has the focus (they
  // declare themselves plain buttons); the focused button's id is its action.
  HWND focus = ::GetFocus();
  // Without a focused button nothing was chosen: a skin without buttons, or
  // the focus elsewhere, must not end the panel with action 0.
  if (!focus || !::IsChild(window(), focus)) return 0;
  const int id = ::GetDlgCtrlID(focus);
  if (id <= 0) return 0;
  actions_ = static_cast<DWORD>(id);
  shiftHeld_ = ShiftHeld(KeyStateOf::kThisMessage);
  return 1;
}

void CSelShutdownDlg::OfferLater(HWND from, LPARAM at) {
  const CPngButton* button = CPngButton::FromWindow(from);
  if (!button || ::GetParent(from) != window()) return;
  const DWORD action = button->action();
  // Cancel has nothing to do later.
  if (!(action & kActionFlags)) return;
  const bool byKey = at == -1 || (GET_X_LPARAM(at) == -1 && GET_Y_LPARAM(at) == -1);
  POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  if (byKey) {
    // Below the button, as a key opens a menu for what has the focus.
    RECT place{};
    ::GetWindowRect(from, &place);
    point = POINT{place.left, place.bottom};
  }
  const UINT command = RunLaterMenu(window(), stringModule_, point, byKey);
  if (!command) return;
  // The window went while the menu was open (the host closing).
  if (!::IsWindow(window())) return;
  ULONGLONG deadline = 0;
  if (command == IDM_LATER_AT_TIME) {
    // Cancelled: back to the panel, which is still open.
    if (!AskTimeOfDay(window(), resourceModule(), action, &deadline)) return;
  } else if (const ULONGLONG minutes = MinutesOf(command)) {
    deadline = CurrentLaterClock().wallTime() + minutes * kMillisecondsPerMinute;
  } else if (command != IDM_LATER_NOW) {
    return;
  }
  laterDeadline_ = deadline;
  Choose(action);
}

void CSelShutdownDlg::Choose(DWORD action) {
  actions_ = action;
  // Read with the click or key that chose: the panel has the keyboard.
  shiftHeld_ = ShiftHeld(KeyStateOf::kThisMessage);
  ::EndDialog(window(), IDOK);
}

}  // namespace sombrel
