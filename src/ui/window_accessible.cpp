/*
 * Presents one window to accessibility clients as a single element without children.
 * AnswerGetObject passes the object to the system, and clients then call its getters. These clear
 * their outputs, check that the window still exists and, where a child is named, that it is the
 * element itself, and only then read the window's state. The object is reference counted and can
 * outlive its window; questions about a destroyed window get RPC_E_DISCONNECTED.
 */
#include "ui/window_accessible.h"

#include "ui/live_objects.h"

namespace sombrel {
namespace {

constexpr int kTextSize = 512;

// A BSTR of an ANSI text; null when it cannot be made.
BSTR ToBstr(const char* text) {
  // The -1 makes the count include the terminator, while SysAllocStringLen adds its own. "Save"
  // gives length 5, so 4 characters are allocated and the second conversion fills those and the
  // terminator's place.
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return nullptr;
  BSTR out = ::SysAllocStringLen(nullptr, static_cast<UINT>(length - 1));
  if (out && !::MultiByteToWideChar(CP_ACP, 0, text, -1, out, length)) out[0] = L'\0';
  return out;
}

void SetEmpty(VARIANT* v) {
  if (v) v->vt = VT_EMPTY;
}

void SetLong(VARIANT* v, LONG value) {
  v->vt = VT_I4;
  v->lVal = value;
}

}  // namespace

CWindowAccessible::CWindowAccessible(HWND window) : window_(window) { ObjectCreated(); }

CWindowAccessible::~CWindowAccessible() { ObjectDestroyed(); }

// Consumes one reference of the caller's: the object is released whether or not the question was
// for the client area. A caller that goes on using it needs another reference. A null object gives
// 0.
LRESULT CWindowAccessible::AnswerGetObject(CWindowAccessible* object, WPARAM wParam, LPARAM lParam) {
  // The object id is a 32-bit value in a wider lParam.
  const bool client = static_cast<LONG>(static_cast<DWORD>(lParam)) == static_cast<LONG>(OBJID_CLIENT);
  LRESULT result = 0;
  if (object && client) result = ::LresultFromObject(kIIDAccessible, wParam, static_cast<IAccessible*>(object));
  // LresultFromObject holds its own reference on success; a failed result
  // (negative) is no answer, and the system's default one follows.
  if (object) object->Release();
  return result > 0 ? result : 0;
}

// One pointer serves the three interfaces, since IAccessible derives from IDispatch and that from
// IUnknown. The caller owns the reference added here.
HRESULT CWindowAccessible::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, kIIDAccessible)) {
    *out = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CWindowAccessible::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&refs_)); }

// The count is kept in a local because refs_ no longer exists after the delete.
ULONG CWindowAccessible::Release() {
  const LONG left = ::InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// A count of zero matches GetTypeInfo, GetIDsOfNames and Invoke below: calls by name or number are
// not offered, so clients must call through the interface itself.
HRESULT CWindowAccessible::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT CWindowAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT CWindowAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT CWindowAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

// The window is tested first, so a destroyed one reports the disconnection even when the child is
// wrong too. A VT_I4 of CHILDID_SELF, which is 0, passes; child 1 gives E_INVALIDARG.
HRESULT CWindowAccessible::Check(const VARIANT& child) const {
  if (!::IsWindow(window_)) return RPC_E_DISCONNECTED;
  if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) return E_INVALIDARG;
  return S_OK;
}

// Shared path of the text properties. A getter that returns false means the property has no text,
// answered as S_FALSE with a null string, while E_OUTOFMEMORY means the text existed but could not
// be converted.
HRESULT CWindowAccessible::Text(const VARIANT& child, bool (CWindowAccessible::*getter)(char*, int) const,
                                BSTR* out) const {
  if (!out) return E_POINTER;
  *out = nullptr;
  const HRESULT checked = Check(child);
  if (FAILED(checked)) return checked;
  char text[kTextSize] = "";
  if (!(this->*getter)(text, kTextSize)) return S_FALSE;
  *out = ToBstr(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

// An untitled window leaves the text empty, so get_accName answers S_FALSE rather than an empty
// string.
bool CWindowAccessible::Name(char* text, int size) const {
  ::GetWindowTextA(window_, text, size);
  return text[0] != '\0';
}

// The parent of a window's client area is the window itself, as the
// system's own objects have it.
HRESULT CWindowAccessible::get_accParent(IDispatch** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  if (!::IsWindow(window_)) return RPC_E_DISCONNECTED;
  return ::AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                      reinterpret_cast<void**>(parent));
}

HRESULT CWindowAccessible::get_accChildCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return ::IsWindow(window_) ? S_OK : RPC_E_DISCONNECTED;
}

// With a child count of 0 no child id can be valid, so a living window answers E_INVALIDARG.
HRESULT CWindowAccessible::get_accChild(VARIANT, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return ::IsWindow(window_) ? E_INVALIDARG : RPC_E_DISCONNECTED;
}

HRESULT CWindowAccessible::get_accName(VARIANT child, BSTR* name) { return Text(child, &CWindowAccessible::Name, name); }

HRESULT CWindowAccessible::get_accValue(VARIANT child, BSTR* value) {
  return Text(child, &CWindowAccessible::Value, value);
}

HRESULT CWindowAccessible::get_accDescription(VARIANT child, BSTR* description) {
  return Text(child, &CWindowAccessible::Description, description);
}

HRESULT CWindowAccessible::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  // Emptied before the check, so that a caller clearing its VARIANT after a failure does not act
  // on stray contents.
  SetEmpty(role);
  const HRESULT checked = Check(child);
  if (FAILED(checked)) return checked;
  SetLong(role, Role());
  return S_OK;
}

HRESULT CWindowAccessible::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  SetEmpty(state);
  const HRESULT checked = Check(child);
  if (FAILED(checked)) return checked;
  LONG bits = STATE_SYSTEM_FOCUSABLE | ExtraState();
  // GetFocus sees the focus of the calling thread's message queue, so this bit can be set only
  // when the call runs on the window's thread or one attached to it.
  if (::GetFocus() == window_) bits |= STATE_SYSTEM_FOCUSED;
  if (!::IsWindowVisible(window_)) bits |= STATE_SYSTEM_INVISIBLE;
  if (!::IsWindowEnabled(window_)) bits |= STATE_SYSTEM_UNAVAILABLE;
  SetLong(state, bits);
  return S_OK;
}

// S_FALSE tells a valid question without an answer from a failed one, whose code comes from Check.
HRESULT CWindowAccessible::get_accHelp(VARIANT child, BSTR* help) {
  if (!help) return E_POINTER;
  *help = nullptr;
  const HRESULT checked = Check(child);
  return FAILED(checked) ? checked : S_FALSE;
}

HRESULT CWindowAccessible::get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) {
  if (file) *file = nullptr;
  if (topic) *topic = 0;
  const HRESULT checked = Check(child);
  return FAILED(checked) ? checked : S_FALSE;
}

HRESULT CWindowAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  return Text(child, &CWindowAccessible::KeyboardShortcut, shortcut);
}

HRESULT CWindowAccessible::get_accFocus(VARIANT* focus) {
  if (!focus) return E_POINTER;
  SetEmpty(focus);
  if (!::IsWindow(window_)) return RPC_E_DISCONNECTED;
  if (::GetFocus() != window_) return S_FALSE;
  SetLong(focus, CHILDID_SELF);
  return S_OK;
}

HRESULT CWindowAccessible::get_accSelection(VARIANT* selection) {
  if (!selection) return E_POINTER;
  SetEmpty(selection);
  return ::IsWindow(window_) ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT CWindowAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  return Text(child, &CWindowAccessible::DefaultAction, action);
}

HRESULT CWindowAccessible::accSelect(LONG flags, VARIANT child) {
  const HRESULT checked = Check(child);
  if (FAILED(checked)) return checked;
  // Only the focus can be taken; there is nothing to select.
  if (flags != SELFLAG_TAKEFOCUS) return E_INVALIDARG;
  ::SetFocus(window_);
  return S_OK;
}

HRESULT CWindowAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  if (!left || !top || !width || !height) return E_POINTER;
  *left = *top = *width = *height = 0;
  const HRESULT checked = Check(child);
  if (FAILED(checked)) return checked;
  // Screen coordinates, as accHitTest receives them. The right and bottom edges lie outside the
  // window, so the plain difference is the size: 100 to 180 is 80 wide.
  RECT rect{};
  if (!::GetWindowRect(window_, &rect)) return E_FAIL;
  *left = rect.left;
  *top = rect.top;
  *width = rect.right - rect.left;
  *height = rect.bottom - rect.top;
  return S_OK;
}

// No children, and siblings are the parent's to name.
HRESULT CWindowAccessible::accNavigate(LONG, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  SetEmpty(end);
  const HRESULT checked = Check(start);
  return FAILED(checked) ? checked : S_FALSE;
}

HRESULT CWindowAccessible::accHitTest(LONG x, LONG y, VARIANT* child) {
  if (!child) return E_POINTER;
  SetEmpty(child);
  if (!::IsWindow(window_)) return RPC_E_DISCONNECTED;
  RECT rect{};
  const POINT point{x, y};
  // PtInRect leaves out the right and bottom edges, in keeping with accLocation: in a window from
  // 100 to 180, x = 179 hits and x = 180 gives S_FALSE with an empty child.
  if (!::GetWindowRect(window_, &rect) || !::PtInRect(&rect, point)) return S_FALSE;
  SetLong(child, CHILDID_SELF);
  return S_OK;
}

HRESULT CWindowAccessible::accDoDefaultAction(VARIANT child) {
  const HRESULT checked = Check(child);
  return FAILED(checked) ? checked : DoDefaultAction();
}

HRESULT CWindowAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }

HRESULT CWindowAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace sombrel
