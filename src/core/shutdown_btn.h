#pragma once
#include <windows.h>

#include <memory>

#include "imaging/image.h"
#include "power/action_choice.h"
#include "power/countdown_window.h"
#include "power/shutdown_action.h"
#include "qel/qel_button.h"
#include "ui/handle.h"

namespace sombrel {

// The button that the host creates and drives: its settings, its saved
// stream and its answers to the host's queries.
class CShutdownBtn : public qel::IQelButton, private ICountdownOwner {
 public:
  // Size of the saved stream: version, actions, last action, two 260-byte
  // texts, hot key.
  static constexpr ULONG kStreamSize = 534;
  static constexpr DWORD kStreamVersion = 4;
  // Every action, asked about when it is the only one (0xBF).
  static constexpr DWORD kDefaultActions = kActionFlags | kAskConfirmation;
  static constexpr DWORD kDefaultLastAction = 0x02;

  CShutdownBtn();

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IQelButton
  HRESULT STDMETHODCALLTYPE LoadSettings(IStream* stream) override;
  HRESULT STDMETHODCALLTYPE SaveSettings(IStream* stream) override;
  HRESULT STDMETHODCALLTYPE SetButtonRect(const LONG* rect) override;
  HRESULT STDMETHODCALLTYPE SetHost(qel::IQelButtonHost* host) override;
  HRESULT STDMETHODCALLTYPE SetCookie(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE Paint(HDC dc, const POINT* origin, UINT_PTR unused) override;
  HRESULT STDMETHODCALLTYPE Reserved1() override;
  HRESULT STDMETHODCALLTYPE Reserved2() override;
  HRESULT STDMETHODCALLTYPE Reserved3() override;
  HRESULT STDMETHODCALLTYPE Configure(IStream* stream) override;
  HRESULT STDMETHODCALLTYPE SetState(DWORD state, DWORD* handled) override;
  HRESULT STDMETHODCALLTYPE Reserved4() override;
  HRESULT STDMETHODCALLTYPE Reserved5() override;
  HRESULT STDMETHODCALLTYPE OnClick(UINT_PTR unused1, UINT_PTR unused2) override;
  HRESULT STDMETHODCALLTYPE ExecCommand(DWORD command) override;
  HRESULT STDMETHODCALLTYPE SetTitle(const char* title) override;
  HRESULT STDMETHODCALLTYPE Reserved6() override;
  HRESULT STDMETHODCALLTYPE Reserved7() override;
  HRESULT STDMETHODCALLTYPE SetResourceModule(UINT_PTR unused, HMODULE module) override;
  HRESULT STDMETHODCALLTYPE GetDefaultIcon(char* buffer260) override;
  HRESULT STDMETHODCALLTYPE SetIcon(const char* location) override;
  HRESULT STDMETHODCALLTYPE GetInfo(qel::ButtonInfo* info) override;
  HRESULT STDMETHODCALLTYPE GetProperty(DWORD property, DWORD argument, void* out) override;

  // Read-only views for the flows and the tests.
  HMODULE resourceModule() const { return resourceModule_; }
  DWORD actions() const { return actions_; }
  DWORD lastAction() const { return lastAction_; }
  const char* title() const { return title_; }
  const char* iconLocation() const { return iconLocation_; }
  const char* skinPath() const { return skinPath_; }
  WORD hotKey() const { return hotKey_; }
  DWORD stateValue() const { return state_; }
  DWORD cookie() const { return cookie_; }
  qel::IQelButtonHost* host() const { return host_; }
  bool busy() const { return busy_; }
  // The action waiting for its time, or null.
  const CCountdownWindow* countdown() const { return countdown_.get(); }

  // The button's picture: a PNG file, an icon from a file, or the built-in icon.
  bool LoadPngIcon();
  bool GetIconOfSize(int size);
  HICON GetHostIcon();
  // An icon, or PngMarker() while a PNG picture is held.
  HICON GetLargeIcon();
  static HICON PngMarker() { return reinterpret_cast<HICON>(static_cast<UINT_PTR>(0xFFFFFFFFu)); }
  int hostIconSize() const { return hostIconSize_; }

 protected:
  virtual ~CShutdownBtn();

 private:
  // The owner of the click's and the settings' dialogs.
  HWND OwnerWindow() const;
  // Whether Shift is held for a click that the host reports (from the bar or
  // its hot key), where the action is chosen without a dialog of ours;
  // boundHotKey is the one the host binds (the user's, or a policy's).
  bool ShiftFromHost(WORD boundHotKey) const;
  // The settings dialog on copies of actions, hot key and skin path; they
  // are taken back only when the user presses OK.
  bool RunSettings();
  // Binds the hot key in force through the host (when there is one).
  void BindHotKey();
  // The click once no countdown is in the way, and "Change..." of one: the
  // panel, the question or the one action; then the choice carried out or,
  // chosen for later, counted down to.
  // fromHost: a click the host reported (Shift is read from the keyboard),
  // else a click in the countdown's window.
  void ChooseAndCarryOut(bool fromHost);
  // The one way a choice is carried out, now or when its countdown ends:
  // a new choice stored and the host told first, then the action, and a
  // refusal shown. available: what the machine can do (AvailableActions).
  void CarryOut(const ActionChoice& choice, DWORD available);
  // Replaces any countdown by one to deadline (a wall-clock time).
  void StartCountdown(DWORD action, ULONGLONG deadline);
  // ICountdownOwner
  bool CountdownDue(DWORD action) override;
  void CountdownCancelled() override;
  void CountdownChange() override;
  void ReleaseIcons();
  // The window classes registered for the resource module go with it.
  void ReleaseResourceModule();
  // The icon location's file icon at this size, else the built-in one.
  HICON BuildIcon(int size) const;
  DWORD HostIconSize() const;

  HMODULE resourceModule_;
  DWORD streamVersion_ = kStreamVersion;
  char title_[256] = "";
  DWORD state_ = 0;
  DWORD cookie_ = 0;
  LONG rect_[4] = {0, 0, 0, 0};
  qel::IQelButtonHost* host_ = nullptr;  // not counted: the host outlives its buttons
  DWORD actions_ = kDefaultActions;
  DWORD lastAction_ = kDefaultLastAction;
  char iconLocation_[260] = "";
  UniqueIcon hostIcon_;
  int hostIconSize_ = 0;
  char skinPath_[260] = "";
  WORD hotKey_ = 0;
  UniqueIcon largeIcon_;
  bool busy_ = false;
  std::unique_ptr<CImage> png_;
  std::unique_ptr<CCountdownWindow> countdown_;
  ULONG refs_ = 1;
};

}  // namespace sombrel
