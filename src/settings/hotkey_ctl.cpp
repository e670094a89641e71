#include "settings/hotkey_ctl.h"

#include <uxtheme.h>

#include <new>

#include "res/resource.h"
#include "hotkey_accessible.h"
#include "ui/handle.h"
#include "ui/resource_string.h"
#include "ui/system_library.h"
#include "ui/text.h"
#include "ui/window_class.h"

namespace sombrel {
namespace {

// The visual style's edit field: part EP_EDITTEXT, states ETS_NORMAL and ETS_DISABLED.
constexpr int kEditTextPart = 1;
constexpr int kEditNormalState = 1;
constexpr int kEditDisabledState = 4;

// The bit a modifier key sets, or 0 for any other key.
WORD ModifierBit(UINT vk) {
  switch (vk) {
    case VK_SHIFT: return CQelHotKeyCtl::kShift;
    case VK_CONTROL: return CQelHotKeyCtl::kCtrl;
    case VK_MENU: return CQelHotKeyCtl::kAlt;
    case VK_LWIN:
    case VK_RWIN:
    case 0xEA:
    case 0xF1: return CQelHotKeyCtl::kWin;
    default: return 0;
  }
}

// The key from the scan code, not from wParam: left and right modifiers
// then both give their generic code.
UINT KeyCode(LPARAM lParam) { return ::MapVirtualKeyA((lParam >> 16) & 0xFF, MAPVK_VSC_TO_VK); }

// The visual-style functions, looked up in the control's own reference to
// uxtheme.dll.
template <typename Fn>
Fn ThemeFunction(HMODULE uxtheme, const char* name) {
  return uxtheme ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(uxtheme, name))) : nullptr;
}

}  // namespace

bool CQelHotKeyCtl::RegisterClassFor(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &CQelHotKeyCtl::WindowProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursor(nullptr, IDC_IBEAM);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  return RegisterWindowClassOnce(wc);
}

void CQelHotKeyCtl::FormatValue(WORD value, char* text, int size) {
  if (!text || size <= 0) return;
  if (value == 0) {
    CopyText(text, static_cast<size_t>(size), "None");
    return;
  }
  char shown[600] = "";
  if (value & kCtrl) lstrcatA(shown, "Ctrl + ");
  if (value & kShift) lstrcatA(shown, "Shift + ");
  if (value & kAlt) lstrcatA(shown, "Alt + ");
  if (value & kWin) lstrcatA(shown, "Win + ");
  const BYTE key = LOBYTE(value);
  if (key) {
    LONG scan = static_cast<LONG>(::MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    if (value & kExtended) scan |= KF_EXTENDED;
    char name[256] = "";
    if (::GetKeyNameTextA(scan << 16, name, sizeof(name)) <= 0 || !name[0]) ::wsprintfA(name, "#%d", key);
    lstrcatA(shown, name);
  }
  CopyText(text, static_cast<size_t>(size), shown);
}

CQelHotKeyCtl::CQelHotKeyCtl(HMODULE strings) : strings_(strings) { ShowValue(); }

void CQelHotKeyCtl::ShowValue() {
  if (value_) {
    FormatValue(value_, text_, sizeof(text_));
    return;
  }
  // "None" is the one word of the control in the dialog's language. Key and
  // modifier names stay as they are.
  CResourceString none;
  const char* word = none.LoadText(strings_, IDS_HOTKEY_NONE);
  CopyText(text_, word[0] ? word : "None");
}

bool CQelHotKeyCtl::ObjectForCreate(HWND, const CREATESTRUCTA& create, CQelHotKeyCtl** object) {
  // A dialog makes its controls with the instance its texts come from.
  *object = new (std::nothrow) CQelHotKeyCtl(create.hInstance);
  if (!*object) return false;  // no control without its object
  (*object)->HandToWindow();
  return true;
}

LRESULT CQelHotKeyCtl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      OnSetFocus();
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus();
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ENABLE:
      ::InvalidateRect(window(), nullptr, TRUE);
      return 0;
    case WM_PRINTCLIENT:
      PaintContent(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_GETDLGCODE:
      return DialogCode(reinterpret_cast<const MSG*>(lParam));
    // Never passed on: every key that reaches the control is part of the
    // combination.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      OnKeyDown(lParam);
      // Alt and a letter typed here is the combination, not the dialog's
      // access key: the character the message loop made of it goes.
      if (message == WM_SYSKEYDOWN && !ModifierBit(KeyCode(lParam))) {
        MSG character;
        while (::PeekMessageA(&character, window(), WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE)) {
        }
      }
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      OnKeyUp(lParam);
      return 0;
    case WM_LBUTTONDOWN:
      ::SetFocus(window());
      return 0;
    case HKM_SETHOTKEY:
      OnSetHotKey(LOWORD(wParam));
      return 0;
    case HKM_GETHOTKEY:
      return value_;
    case WM_GETOBJECT:
      // Readers ask the client area; every other object is the system's.
      if (static_cast<LONG>(static_cast<DWORD>(lParam)) == static_cast<LONG>(OBJID_CLIENT)) {
        const LRESULT answer =
            CWindowAccessible::AnswerGetObject(new (std::nothrow) CHotKeyAccessible(window()), wParam, lParam);
        if (answer) return answer;
      }
      return ::DefWindowProcA(window(), message, wParam, lParam);
    default:
      return ::DefWindowProcA(window(), message, wParam, lParam);
  }
}

bool CQelHotKeyCtl::IsDialogKey(const MSG* message) {
  if (!message || (message->message != WM_KEYDOWN && message->message != WM_CHAR)) return false;
  const WPARAM key = message->wParam;
  const bool navigation = message->message == WM_KEYDOWN ? (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE)
                                                          : (key == '\t' || key == '\r' || key == 0x1B);
  if (!navigation) return false;
  // With Ctrl, Alt or a Windows key held the key may still be a hot key;
  // Shift alone is Shift+Tab, the way back.
  auto held = [](int vk) { return (::GetKeyState(vk) & 0x8000) != 0; };
  return !held(VK_CONTROL) && !held(VK_MENU) && !held(VK_LWIN) && !held(VK_RWIN);
}

LRESULT CQelHotKeyCtl::DialogCode(const MSG* message) const {
  // As the system's own hot-key control: plain Tab, Enter and Escape keep
  // their meaning in the dialog, or a keyboard user could never leave the
  // box or close the dialog.
  if (IsDialogKey(message)) return DLGC_WANTARROWS | DLGC_WANTCHARS;
  return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

void CQelHotKeyCtl::OnKillFocus() {
  ::DestroyCaret();
  // A combination still being typed when the focus leaves (the Shift of
  // Shift+Tab, or a modifier held over a click elsewhere) was never meant:
  // the value goes back to what it was before its first modifier.
  if (typing_) {
    typing_ = false;
    value_ = beforeTyping_;
    Update();
  }
}

void CQelHotKeyCtl::OnSetFocus() {
  RECT client{};
  ::GetClientRect(window(), &client);
  ::CreateCaret(window(), nullptr, 0, client.bottom - 4);
  PlaceCaret();
  ::ShowCaret(window());
}

void CQelHotKeyCtl::OnPaint() {
  PaintScope paint(window());
  PaintContent(paint.dc());
}

void CQelHotKeyCtl::OnSetHotKey(WORD value) {
  typing_ = false;
  value_ = value;
  Update();
}

void CQelHotKeyCtl::OnKeyDown(LPARAM lParam) {
  const UINT k = KeyCode(lParam);
  if (WORD bit = ModifierBit(k)) {
    if (!typing_) {
      typing_ = true;
      beforeTyping_ = value_;
    }
    // A modifier after a complete combination starts a new one.
    if (LOBYTE(value_)) value_ = 0;
    value_ |= bit;
  } else if (k != 0) {
    typing_ = false;
    // The modifiers (and any bit not understood) stay; the key and its
    // extended flag are the new key's.
    value_ = static_cast<WORD>((value_ & ~(kExtended | 0x00FF)) | (k & 0xFF));
    if (HIWORD(lParam) & KF_EXTENDED) value_ |= kExtended;
  }
  Update();
}

void CQelHotKeyCtl::OnKeyUp(LPARAM lParam) {
  const UINT k = KeyCode(lParam);
  // Once a main key is typed, releasing the modifiers keeps them.
  if (WORD bit = ModifierBit(k)) {
    if (!LOBYTE(value_)) {
      value_ &= static_cast<WORD>(~bit);
      // The last modifier released: the lone modifiers cleared the value.
      if (!(value_ & kModifiers)) typing_ = false;
    }
  }
  Update();
}

void CQelHotKeyCtl::Update() {
  ShowValue();
  PlaceCaret();
  ::InvalidateRect(window(), nullptr, FALSE);
  // A reader speaks the new combination as the user types it.
  ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window(), OBJID_CLIENT, CHILDID_SELF);
}

HFONT CQelHotKeyCtl::ParentFont() const {
  return reinterpret_cast<HFONT>(::SendMessageA(::GetParent(window()), WM_GETFONT, 0, 0));
}

void CQelHotKeyCtl::PlaceCaret() {
  RECT r{};
  ::GetClientRect(window(), &r);
  r.left += 4;
  r.right -= 4;
  WindowDc dc(window());
  if (!dc) return;
  SelectionScope font(dc.get(), ParentFont());
  ::DrawTextA(dc.get(), text_, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
  ::SetCaretPos(r.right, 2);
}

void CQelHotKeyCtl::PaintContent(HDC dc) {
  RECT client{};
  ::GetClientRect(window(), &client);
  // Bound on the first paint, so the library also loads where uxtheme.dll
  // is missing; the control holds the reference until its window goes, so
  // no load of the library leaves one behind.
  if (!themeTried_) {
    themeTried_ = true;
    uxtheme_ = LoadSystemLibrary("uxtheme.dll");
  }
  auto open = ThemeFunction<decltype(&::OpenThemeData)>(uxtheme_.get(), "OpenThemeData");
  auto draw = ThemeFunction<decltype(&::DrawThemeBackground)>(uxtheme_.get(), "DrawThemeBackground");
  auto close = ThemeFunction<decltype(&::CloseThemeData)>(uxtheme_.get(), "CloseThemeData");
  // Disabled when a policy fixes the key: drawn as a disabled edit box is.
  const bool enabled = ::IsWindowEnabled(window()) != FALSE;
  HTHEME data = open ? open(nullptr, L"EDIT") : nullptr;
  if (data) {
    if (draw) draw(data, dc, kEditTextPart, enabled ? kEditNormalState : kEditDisabledState, &client, &client);
    if (close) close(data);
  } else {
    UniquePen pen(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_GRAYTEXT)));
    SelectionScope penScope(dc, pen.get());
    ::SetBkColor(dc, ::GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    ::SetBkMode(dc, OPAQUE);
    ::Rectangle(dc, client.left, client.top, client.right, client.bottom);
  }
  SelectionScope font(dc, ParentFont());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  RECT text = client;
  text.left += 4;
  text.right -= 4;
  ::DrawTextA(dc, text_, -1, &text, DT_SINGLELINE | DT_VCENTER);
}

}  // namespace sombrel
