#include "png_button.h"

#include <windowsx.h>

#include <new>

#include "panel/panel_picture.h"
#include "panel/skin.h"
#include "panel_ground.h"
#include "png_button_accessible.h"
#include "tooltip/rich_tooltip.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"
#include "ui/window_class.h"

namespace sombrel {
namespace {

// The panel's tooltip windows and menus may cover the button without the
// cursor having left it.
constexpr char kMenuClass[] = "#32768";

}  // namespace

CPngButton::CPngButton() {
  // Registered with a panel's first button; the others load no cursor.
  if (IsWindowClassRecorded(PluginModule(), kClassName)) return;
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &CPngButton::WindowProc;
  wc.hInstance = PluginModule();
  wc.hCursor = ::LoadCursor(nullptr, IDC_HAND);
  wc.lpszClassName = kClassName;
  RegisterWindowClassOnce(wc);
}

CPngButton::~CPngButton() = default;

int CPngButton::Create(HWND parent, CSkin* skin, DWORD action, const char* text) {
  skin_ = skin;
  action_ = action;
  RECT rect{};
  if (!skin || !skin->GetButtonRect(action, &rect)) return 0;
  place_ = rect;
  // The text and the id come with the window: each set afterwards would be
  // another trip to the window manager.
  HWND window = ::CreateWindowExA(WS_EX_TRANSPARENT, kClassName, text ? text : "", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                  rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(action)), PluginModule(), this);
  // A window destroyed inside CreateWindowExA leaves the object to the
  // caller, which sees the failure; from here on the window owns it.
  if (!window) return 0;
  HandToWindow();
  return 1;
}

LRESULT CPngButton::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Past a handler that saw the button destroyed only this copy is used.
  const HWND window = this->window();
  ForwardToToolTip(message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      ::KillTimer(window, kHoverTimer);
      break;
    case WM_PAINT:
      OnPaint();
      break;
    case WM_PRINTCLIENT:
      PaintContent(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_GETDLGCODE:
      // Only a plain button: the dialog manager turns Enter into IDOK and
      // Escape into IDCANCEL, and leaves Space and letters to the button.
      return DLGC_BUTTON;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // The context-menu key and Shift+F10 open the button's menu, once:
      // the key's release (which the system's default would also turn into
      // a menu) is kept from the default processing too.
      if (IsMenuKey(wParam)) {
        OpenMenu(-1);
        return 0;
      }
      if (message == WM_KEYDOWN && OnKeyDown(wParam, lParam)) return 0;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (IsMenuKey(wParam)) return 0;
      if (message == WM_KEYUP && OnKeyUp(wParam, lParam)) return 0;
      break;
    case WM_RBUTTONUP: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ::ClientToScreen(window, &point);
      OpenMenu(MAKELPARAM(point.x, point.y));
      return 0;
    }
    case WM_CONTEXTMENU:
      OpenMenu(lParam);
      return 0;
    case WM_CHAR:
      OnChar(wParam);
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(lParam);
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown();
      break;
    case WM_LBUTTONUP:
      if (OnLButtonUp(lParam)) return 0;
      break;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      break;
    case WM_CAPTURECHANGED:
      OnCaptureChanged();
      break;
    case WM_GETOBJECT:
      if (const LRESULT answer = OnGetObject(wParam, lParam)) return answer;
      break;
    case BM_CLICK:
      // What a reader's default action sends: chosen exactly as a click.
      Notify();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      OnFocusLookChanged();
      break;
    case WM_UPDATEUISTATE: {
      // The default processing records the new state; the look follows it.
      const LRESULT result = ::DefWindowProcA(window, message, wParam, lParam);
      OnUpdateUiState(wParam);
      return result;
    }
    default:
      break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

void CPngButton::SetSpokenTexts(const char* description, const char* shortcut, const char* defaultAction) {
  description_ = description;
  shortcut_ = shortcut;
  defaultAction_ = defaultAction;
}

LRESULT CPngButton::OnGetObject(WPARAM wParam, LPARAM lParam) {
  if (static_cast<LONG>(static_cast<DWORD>(lParam)) != static_cast<LONG>(OBJID_CLIENT)) return 0;
  return CWindowAccessible::AnswerGetObject(new (std::nothrow) CPngButtonAccessible(window()), wParam, lParam);
}

void CPngButton::OnFocusLookChanged() { ::InvalidateRect(window(), nullptr, TRUE); }

// Only the messages count, never the state a new window starts with: Wine
// keeps no UI state (it always answers "shown"), and the focus must stay
// hidden there too until the keyboard is used. The panel sends the clearing
// message itself on keyboard navigation, which Windows would have sent.
void CPngButton::OnUpdateUiState(WPARAM wParam) {
  if (!(HIWORD(wParam) & UISF_HIDEFOCUS)) return;
  switch (LOWORD(wParam)) {
    case UIS_CLEAR:
      focusCues_ = true;
      break;
    case UIS_SET:
      focusCues_ = false;
      break;
    case UIS_INITIALIZE:
      // Windows has decided from the last input how the dialog opened.
      focusCues_ = !(::SendMessageA(window(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
      break;
    default:
      return;
  }
  OnFocusLookChanged();
}

int CPngButton::shownState() const { return state_; }

bool CPngButton::showsFocus() const { return focusCues_ && ::GetFocus() == window(); }

// The focus ring is the picture's, drawn over the look.
void CPngButton::DrawFocusRing(HDC dc) const {
  if (skin_) CPanelPicture(*skin_).DrawFocus(dc, RECT{0, 0, place_.right - place_.left, place_.bottom - place_.top});
}

// The tooltip sees each message first: the mouse and key traffic is what
// opens and closes the button's tip, and a click or key closes it before the
// panel reacts.
void CPngButton::ForwardToToolTip(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!toolTip_) return;
  MSG msg{window(), message, wParam, lParam, 0, {0, 0}};
  if (message == WM_MOUSEMOVE) {
    msg.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ClientToScreen(window(), &msg.pt);
  }
  toolTip_->ForwardMessage(msg);
}

bool CPngButton::OnKeyDown(WPARAM key, LPARAM lParam) {
  if (key == VK_RETURN) {
    Notify();
    return true;
  }
  if (key == VK_SPACE) {
    SetState(kStatePressed);
  } else {
    // Letters choose actions in the panel.
    ::SendMessageA(::GetParent(window()), WM_KEYDOWN, key, lParam);
  }
  return false;
}

bool CPngButton::OnKeyUp(WPARAM key, LPARAM lParam) {
  if (key == VK_SPACE) {
    // Back to what the mouse says: Hot only with the cursor over it.
    SetState(tracking_ ? kStateHot : kStateNormal);
    Notify();
    return true;
  }
  ::SendMessageA(::GetParent(window()), WM_KEYUP, key, lParam);
  return false;
}

void CPngButton::OnChar(WPARAM character) {
  if (character == '\r') Notify();
}

void CPngButton::OnLButtonDown() {
  ::SetCapture(window());
  mouseDown_ = true;
  SetState(kStatePressed);
}

bool CPngButton::OnLButtonUp(LPARAM lParam) {
  const HWND window = this->window();
  // The press ends before the capture goes, so the capture change this
  // release causes is not taken for a lost press.
  mouseDown_ = false;
  ::ReleaseCapture();
  // The release point decides, not the look: the move that carried the
  // cursor off may come in the same burst as the release.
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT client{};
  ::GetClientRect(window, &client);
  if (state_ == kStatePressed && ::PtInRect(&client, point)) {
    Notify();
    if (!StillBound(window, this)) return true;
  }
  SetState(kStateNormal);
  return false;
}

void CPngButton::OnCaptureChanged() {
  // Capture taken away while held (a system dialog, another window): the
  // press is over, and nothing is chosen when the button goes up.
  if (mouseDown_) {
    mouseDown_ = false;
    SetState(kStateNormal);
  }
}

void CPngButton::OnMouseMove(LPARAM lParam) {
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT client{};
  ::GetClientRect(window(), &client);
  const bool inside = ::PtInRect(&client, point) != 0;
  // Polled rather than TrackMouseEvent: the tooltip may cover the button
  // without the cursor having left it.
  if (!tracking_ && inside) {
    tracking_ = true;
    ::SetTimer(window(), kHoverTimer, kHoverInterval, &CPngButton::HoverTimerProc);
  }
  if (!mouseDown_ && state_ != kStateHot) SetState(kStateHot);
  // Held down, the captured button sees the cursor leave at once.
  if (mouseDown_ && inside && state_ != kStatePressed) SetState(kStatePressed);
  if (mouseDown_ && !inside && state_ != kStateHot) SetState(kStateHot);
}

void CPngButton::OnMouseLeave() {
  tracking_ = false;
  ::KillTimer(window(), kHoverTimer);
  // Held down and dragged off, the button shows it would not click now.
  if (!mouseDown_) {
    SetState(kStateNormal);
  } else if (state_ != kStateHot) {
    SetState(kStateHot);
  }
}

void CALLBACK CPngButton::HoverTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  RECT rect{};
  POINT cursor{};
  ::GetWindowRect(window, &rect);
  ::GetCursorPos(&cursor);
  HWND under = ::WindowFromPoint(cursor);
  char className[256] = "";
  if (under) ::GetClassNameA(under, className, sizeof(className));
  const bool stillOver = ::PtInRect(&rect, cursor) &&
                         (under == window || ::lstrcmpiA(className, kMenuClass) == 0 ||
                          ::lstrcmpiA(className, CRichToolTip::kClassName) == 0);
  if (stillOver) return;
  ::KillTimer(window, id);
  ::PostMessageA(window, WM_MOUSELEAVE, 0, 0);
}

bool CPngButton::IsMenuKey(WPARAM key) {
  return key == VK_APPS || (key == VK_F10 && (::GetKeyState(VK_SHIFT) & 0x8000));
}

// The panel decides what the menu holds; the button only says where.
void CPngButton::OpenMenu(LPARAM at) {
  ::SendMessageA(::GetParent(window()), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window()), at);
}

void CPngButton::SetState(int state) {
  state_ = state;
  ::InvalidateRect(window(), nullptr, TRUE);
}

void CPngButton::Notify() {
  const WPARAM id = static_cast<WORD>(action_ + kNotifyOffset);
  ::SendMessageA(::GetParent(window()), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(window()));
}

void CPngButton::OnPaint() {
  PaintScope paint(window());
  if (!paint.dc()) return;
  const int width = place_.right - place_.left;
  const int height = place_.bottom - place_.top;
  const bool ring = showsFocus();
  HDC face = Face(shownState(), paint.dc());
  if (face && !ring) {
    ::BitBlt(paint.dc(), 0, 0, width, height, face, 0, 0, SRCCOPY);
    return;
  }
  // One blit of a finished picture all the same: the button never shows
  // half-drawn. A new surface starts black.
  MemoryBitmap surface;
  if (!surface.Create(paint.dc(), width, height)) return;
  if (face) {
    ::BitBlt(surface.dc(), 0, 0, width, height, face, 0, 0, SRCCOPY);
  } else {
    PaintOverParent(surface.dc());
  }
  if (ring) DrawFocusRing(surface.dc());
  ::BitBlt(paint.dc(), 0, 0, width, height, surface.dc(), 0, 0, SRCCOPY);
}

void CPngButton::PaintContent(HDC dc) const {
  if (!dc) return;
  PaintLook(dc);
  if (showsFocus()) DrawFocusRing(dc);
}

void CPngButton::PaintLook(HDC dc) const {
  const RECT client{0, 0, place_.right - place_.left, place_.bottom - place_.top};
  const int look = shownState();
  if (look >= kStateNormal && look <= kStateHot && faces_[look]) {
    ::BitBlt(dc, 0, 0, client.right, client.bottom, faces_[look].dc(), 0, 0, SRCCOPY);
    return;
  }
  // Drawn straight in: the panel paints its buttons' first looks with its
  // own, and a look that is shown once needs no face of its own.
  if (ground_ && skin_ && ground_->Copy(dc, 0, 0, place_)) {
    CPanelPicture(*skin_).DrawButton(dc, action_, look, client);
    return;
  }
  PaintOverParent(dc);
}

HDC CPngButton::Face(int look, HDC reference) const {
  if (!ground_ || !skin_ || look < kStateNormal || look > kStateHot) return nullptr;
  MemoryBitmap& face = faces_[look];
  if (face) return face.dc();
  const RECT client{0, 0, place_.right - place_.left, place_.bottom - place_.top};
  // What the panel shows there, so that the round icons of the built-in
  // skin, which has no background of its own under them, sit on the panel
  // and not on a square; then the look's row.
  if (!face.Create(reference, client.right, client.bottom) || !ground_->Copy(face.dc(), 0, 0, place_)) {
    face.Reset();
    return nullptr;
  }
  CPanelPicture(*skin_).DrawButton(face.dc(), action_, look, client);
  return face.dc();
}

// Without the panel's ground (or the memory for a face) the parent paints
// beneath the button what it would show there.
void CPngButton::PaintOverParent(HDC dc) const {
  HWND parent = ::GetParent(window());
  if (parent) {
    SavedDcState saved(dc);
    ::OffsetViewportOrgEx(dc, -place_.left, -place_.top, nullptr);
    ::SendMessageA(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  }
  if (skin_) {
    CPanelPicture(*skin_).DrawButton(dc, action_, shownState(),
                                     RECT{0, 0, place_.right - place_.left, place_.bottom - place_.top});
  }
}

}  // namespace sombrel
