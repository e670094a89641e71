// What a screen reader asks of one of our controls: an IAccessible for a
// window without children, handed out through WM_GETOBJECT. Wine's oleacc
// has no standard proxies to build on, so the object answers everything
// itself; subclasses give the control's own facts.
//
// The object holds only its window's handle: a reader may keep it after the
// window is gone, and every call then fails with RPC_E_DISCONNECTED. While
// alive it counts among the library's live objects, so the library stays
// loaded under it.
#pragma once
#include <windows.h>
#include <oleacc.h>

namespace sombrel {

// IID_IAccessible spelled out: MinGW's liboleacc.a gives that name to a code
// thunk, and marshalling a pointer to code fails.
inline constexpr IID kIIDAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

class CWindowAccessible : public IAccessible {
 public:
  CWindowAccessible(const CWindowAccessible&) = delete;
  CWindowAccessible& operator=(const CWindowAccessible&) = delete;

  // The answer to WM_GETOBJECT for the window's client area: takes the one
  // reference of a new object (null is allowed: nothing to hand out) and
  // returns what the window procedure returns, 0 for any other object id.
  static LRESULT AnswerGetObject(CWindowAccessible* object, WPARAM wParam, LPARAM lParam);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch: readers use the IAccessible methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 protected:
  explicit CWindowAccessible(HWND window);
  virtual ~CWindowAccessible();

  // The control's facts, asked only while its window lives. A text getter
  // that returns false has none (the reader gets S_FALSE); texts are in the
  // ANSI code page, as the window's own.
  virtual LONG Role() const = 0;
  virtual bool Name(char* text, int size) const;  // default: the window's text
  virtual bool Value(char* /*text*/, int /*size*/) const { return false; }
  virtual bool Description(char* /*text*/, int /*size*/) const { return false; }
  virtual bool KeyboardShortcut(char* /*text*/, int /*size*/) const { return false; }
  virtual bool DefaultAction(char* /*text*/, int /*size*/) const { return false; }
  // States besides focusable, focused, invisible and unavailable, which
  // come from the window.
  virtual LONG ExtraState() const { return 0; }
  virtual HRESULT DoDefaultAction() { return DISP_E_MEMBERNOTFOUND; }

  HWND window() const { return window_; }

 private:
  // S_OK when the window lives and child names the object itself.
  HRESULT Check(const VARIANT& child) const;
  HRESULT Text(const VARIANT& child, bool (CWindowAccessible::*getter)(char*, int) const, BSTR* out) const;

  volatile LONG refs_ = 1;
  HWND window_;
};

}  // namespace sombrel
