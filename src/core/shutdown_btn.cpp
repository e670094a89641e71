#include "shutdown_btn.h"

#include <commctrl.h>
#include <objbase.h>

#include <cstring>
#include <new>

#include "module_state.h"
#include "panel/run_panel.h"
#include "power/action_availability.h"
#include "power/action_choice.h"
#include "power/action_failure.h"
#include "power/action_policy.h"
#include "power/ask_shutdown_dlg.h"
#include "power/execute_action.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "settings/hotkey_ctl.h"
#include "settings/shutdown_prop_dlg.h"
#include "sombrel/identity.h"
#include "ui/module_version.h"
#include "ui/plugin_module.h"
#include "ui/resource_string.h"
#include "ui/text.h"
#include "ui/window_class.h"

namespace sombrel {
namespace {

// Reads the saved fields in order. A failed or short read is the end of
// the stream: only bytes the stream said it returned are taken, and no field
// after it is read, so a later field never takes bytes meant for an earlier
// one and the fields not reached keep their values.
class FieldReader {
 public:
  explicit FieldReader(IStream* stream) : stream_(stream) {}

  // Bytes taken into field, at most size (which fits the text field).
  ULONG Read(void* field, ULONG size) {
    if (ended_) return 0;
    unsigned char local[260] = {};
    if (size > sizeof(local)) size = sizeof(local);
    ULONG read = 0;
    const HRESULT hr = stream_->Read(local, size, &read);
    if (FAILED(hr)) read = 0;
    if (read > size) read = size;
    if (read < size) ended_ = true;
    std::memcpy(field, local, read);
    return read;
  }

  // A text read at all replaces the whole field, cut to it: what the stream
  // gave, and nothing left of an earlier text behind it.
  void ReadText(char (&field)[260]) {
    char text[260] = {};
    if (Read(text, sizeof(text)) == 0) return;
    text[sizeof(text) - 1] = '\0';
    std::memcpy(field, text, sizeof(field));
  }

 private:
  IStream* stream_;
  bool ended_ = false;
};

void WriteTextField(IStream* stream, const char (&field)[260]) {
  // Bytes after the terminator carry no meaning and are written as zeros.
  char out[260] = {};
  CopyText(out, field);
  stream->Write(out, sizeof(out), nullptr);
}

// Holds a reference for the length of a flow that runs a modal dialog.
class SelfReference {
 public:
  explicit SelfReference(IUnknown* object) : object_(object) { object_->AddRef(); }
  ~SelfReference() { object_->Release(); }
  SelfReference(const SelfReference&) = delete;
  SelfReference& operator=(const SelfReference&) = delete;

 private:
  IUnknown* object_;
};

// The action of a set that a question or a message names first.
DWORD FirstToAskAbout(DWORD actions) {
  for (const ActionRow& row : kQuestionOrder) {
    if (actions & row.flag) return row.flag;
  }
  return 0;
}

// The hot key the host refused, named in the message that says so.
void ShowHotKeyNotBound(HWND owner, HMODULE strings, WORD hotKey) {
  CResourceString format;
  const char* text = format.LoadText(strings, IDS_HOTKEY_NOT_BOUND);
  if (!text[0]) text = format.LoadText(PluginModule(), IDS_HOTKEY_NOT_BOUND);
  if (!text[0]) return;
  char keys[500];
  CQelHotKeyCtl::FormatValue(hotKey, keys, sizeof(keys));
  char message[1024];
  FillIn(text, keys, nullptr, message, sizeof(message));
  ::MessageBoxA(owner, message, "Sombrel", MB_OK | MB_ICONWARNING);
}

}  // namespace

CShutdownBtn::CShutdownBtn() : resourceModule_(PluginModule()) { ObjectCreated(); }

CShutdownBtn::~CShutdownBtn() {
  // A released button does nothing later: its countdown goes, unfired.
  countdown_.reset();
  ReleaseIcons();
  if (host_) host_->SetButtonHotKey(qel::kHotKeyButton, 0, 0);
  ReleaseResourceModule();
  ObjectDestroyed();
}

void CShutdownBtn::ReleaseResourceModule() {
  // The library's own classes stay until it unloads. Another button on the
  // same module registers what it needs again before each of its dialogs,
  // and a class whose windows are open is kept.
  if (resourceModule_ && resourceModule_ != PluginModule()) UnregisterWindowClassesOf(resourceModule_);
}

HRESULT CShutdownBtn::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, qel::IID_IQelButton)) {
    *out = static_cast<qel::IQelButton*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CShutdownBtn::AddRef() { return ++refs_; }

ULONG CShutdownBtn::Release() {
  if (--refs_ == 0) {
    delete this;
    return 0;
  }
  return refs_;
}

HRESULT CShutdownBtn::SaveSettings(IStream* stream) {
  if (!stream) return S_OK;
  stream->Write(&streamVersion_, sizeof(streamVersion_), nullptr);
  stream->Write(&actions_, sizeof(actions_), nullptr);
  stream->Write(&lastAction_, sizeof(lastAction_), nullptr);
  WriteTextField(stream, iconLocation_);
  WriteTextField(stream, skinPath_);
  stream->Write(&hotKey_, sizeof(hotKey_), nullptr);
  return S_OK;
}

HRESULT CShutdownBtn::LoadSettings(IStream* stream) {
  char oldLocation[sizeof(iconLocation_)];
  std::memcpy(oldLocation, iconLocation_, sizeof(oldLocation));
  if (stream) {
    FieldReader reader(stream);
    DWORD version = 0;  // an empty stream counts as version 0
    reader.Read(&version, sizeof(version));
    reader.Read(&actions_, sizeof(actions_));
    reader.Read(&lastAction_, sizeof(lastAction_));
    if (version <= 1) {
      // Whole fields: a later short text must not bring old bytes back.
      std::memset(iconLocation_, 0, sizeof(iconLocation_));
      std::memset(skinPath_, 0, sizeof(skinPath_));
    } else if (version == 2) {
      reader.ReadText(iconLocation_);
    } else {
      reader.ReadText(iconLocation_);
      reader.ReadText(skinPath_);
      reader.Read(&hotKey_, sizeof(hotKey_));
    }
  }
  // Pictures made for the old location are made again on their next
  // request, as after SetIcon.
  if (std::strcmp(oldLocation, iconLocation_) != 0) ReleaseIcons();
  BindHotKey();
  return S_OK;
}

HRESULT CShutdownBtn::SetButtonRect(const LONG* rect) {
  if (rect) std::memcpy(rect_, rect, sizeof(rect_));
  return S_OK;
}

HRESULT CShutdownBtn::SetHost(qel::IQelButtonHost* host) {
  host_ = host;
  return S_OK;
}

HRESULT CShutdownBtn::SetCookie(DWORD cookie) {
  cookie_ = cookie;
  return S_OK;
}

HRESULT CShutdownBtn::SetState(DWORD state, DWORD* handled) {
  if (handled) *handled = 1;
  state_ = state;
  return S_OK;
}

HRESULT CShutdownBtn::Reserved1() { return S_OK; }
HRESULT CShutdownBtn::Reserved2() { return S_OK; }
HRESULT CShutdownBtn::Reserved3() { return S_OK; }
HRESULT CShutdownBtn::Reserved4() { return S_FALSE; }
HRESULT CShutdownBtn::Reserved5() { return S_FALSE; }
HRESULT CShutdownBtn::Reserved6() { return S_OK; }
HRESULT CShutdownBtn::Reserved7() { return S_FALSE; }

bool CShutdownBtn::RunSettings() {
  // The template holds the hot-key control: make sure its class exists for
  // the module the dialog is created with, even when the host never chose a
  // resource module.
  CQelHotKeyCtl::RegisterClassFor(resourceModule_);
  CShutDownPropDlg dialog;
  // What the administrator decides is shown, and cannot be changed there.
  dialog.SetPolicy(ReadActionPolicy());
  dialog.SetActions(actions_);
  dialog.SetHotKey(hotKey_);
  dialog.SetSkinPath(skinPath_);
  // While the settings are open no click is carried out: typing the bound
  // hot key into the hot-key box would otherwise end the session.
  const bool wasBusy = busy_;
  busy_ = true;
  const int result = dialog.DoModal(OwnerWindow(), resourceModule_);
  busy_ = wasBusy;
  if (result != IDOK) return false;
  actions_ = dialog.actions();
  hotKey_ = dialog.hotKey();
  CopyText(skinPath_, dialog.skinPath());
  return true;
}

HRESULT CShutdownBtn::Configure(IStream* stream) {
  SelfReference alive(this);
  if (!RunSettings()) return S_FALSE;
  SaveSettings(stream);
  return S_OK;
}

HRESULT CShutdownBtn::ExecCommand(DWORD command) {
  if (command != qel::kCommandSettings) return S_OK;
  SelfReference alive(this);
  if (!RunSettings() || !host_) return S_OK;
  // The host drops the old binding before it binds the new one.
  host_->SetButtonHotKey(qel::kHotKeyButton, 0, 0);
  // A refused combination is still the user's choice: it is kept (and
  // saved), bound again when the bar starts, and the user learns why it
  // does nothing now. A policy's hot key is bound in its place.
  const WORD inForce = ReadActionPolicy().HotKeyFor(hotKey_);
  const HRESULT bound = host_->SetButtonHotKey(qel::kHotKeyButton, inForce, 0);
  if (inForce && FAILED(bound)) {
    ShowHotKeyNotBound(OwnerWindow(), resourceModule_, inForce);
  }
  return host_->NotifyChanged();
}

HRESULT CShutdownBtn::OnClick(UINT_PTR, UINT_PTR) {
  // The dialogs below run nested message loops in which the host may report
  // another click; that one is turned away.
  if (busy_) return S_OK;
  // The host may release the button while a dialog runs; it stays alive
  // until the click is over.
  SelfReference alive(this);
  // One countdown per button: a click while it runs shows it instead.
  if (countdown_ && countdown_->ShowFromBar()) return S_OK;
  // One whose window went with the host's is over.
  countdown_.reset();
  busy_ = true;
  ChooseAndCarryOut(true);
  busy_ = false;
  return S_OK;
}

void CShutdownBtn::ChooseAndCarryOut(bool fromHost) {
  // Read for each click: a policy refresh may have changed it since the last.
  const ActionPolicy policy = ReadActionPolicy();
  // Bits no action stands for (a damaged or newer stream) are not part of
  // what is offered.
  const DWORD own = actions_ & kActionFlags;
  // The user's actions that the administrator allows; the rest are offered
  // nowhere.
  const DWORD offered = own & policy.allowed;
  int count = 0;
  for (DWORD bits = offered; bits; bits &= bits - 1) ++count;
  const bool ask = (actions_ & kAskConfirmation) || policy.alwaysConfirm;
  // Asked for each click: hibernation can be switched on and off meanwhile.
  const DWORD available = AvailableActions();
  ActionChoice choice;
  ULONGLONG later = 0;
  bool haveChoice = false;
  if (own && !offered) {
    // Every action the user offered is turned off: say who decided, rather
    // than doing nothing.
    ShowActionFailure(OwnerWindow(), resourceModule_, FirstToAskAbout(own), ERROR_ACCESS_DISABLED_BY_POLICY);
  } else if (count >= 2) {
    if (offered & available) {
      const DWORD panelSet = (actions_ & ~kActionFlags) | offered;
      // The panel reads Shift as the action is chosen there.
      haveChoice = RunPanel(OwnerWindow(), resourceModule_, panelSet, skinPath_, &choice, available, policy.allowed,
                            &later);
      // Where the administrator wants every action confirmed, the panel's
      // choice is asked about too, one for later as well (the user's own
      // option is not: the countdown is the chance to say no); Cancel and an
      // action that cannot happen are not.
      const DWORD picked = choice.action;
      if (haveChoice && policy.alwaysConfirm && (picked & kActionFlags & available) && policy.Allows(picked)) {
        bool shiftWithYes = false;
        haveChoice = RunConfirmation(OwnerWindow(), resourceModule_, picked, &shiftWithYes);
        // Shift held for the choice or for the Yes: either asked for it.
        choice.shiftHeld = choice.shiftHeld || shiftWithYes;
      }
    } else {
      // A panel with nothing but Cancel would say nothing: tell why instead.
      ShowActionFailure(OwnerWindow(), resourceModule_, FirstToAskAbout(offered), ERROR_NOT_SUPPORTED);
    }
  } else if (count == 1) {
    // The click on the bar chooses; read before any question opens. A
    // "Change..." of the countdown is a click in the plug-in's own window.
    choice = ActionChoice{offered, fromHost ? ShiftFromHost(policy.HotKeyFor(hotKey_))
                                            : ShiftHeld(KeyStateOf::kThisMessage)};
    // No question about an action that cannot happen: the click goes
    // straight to the message that says so.
    bool shiftWithYes = false;
    haveChoice = !ask || !(offered & available) ||
                 RunConfirmation(OwnerWindow(), resourceModule_, offered, &shiftWithYes);
    // Shift held for the click or for the Yes: either asked for it.
    choice.shiftHeld = choice.shiftHeld || shiftWithYes;
  }
  if (!haveChoice) return;
  // Chosen for later: counted down to, and carried out then.
  if (later) {
    StartCountdown(choice.action, later);
    return;
  }
  // Chosen now (also after "Change..."): nothing is left waiting.
  countdown_.reset();
  CarryOut(choice, available);
}

void CShutdownBtn::CarryOut(const ActionChoice& choice, DWORD available) {
  const DWORD chosen = choice.action;
  // The host saves the choice before the session may end.
  if (chosen != lastAction_) {
    lastAction_ = chosen;
    if (host_) host_->NotifyChanged();
  }
  // A letter in the panel chooses an action it left out, too. ExecuteAction
  // asks the policy once more: it may have changed while a dialog was open,
  // or while a countdown ran.
  const bool refused = (chosen & kActionFlags) && !(chosen & available);
  const DWORD error = refused ? static_cast<DWORD>(ERROR_NOT_SUPPORTED) : ExecuteAction(choice);
  if (error != ERROR_SUCCESS) ShowActionFailure(OwnerWindow(), resourceModule_, chosen, error);
}

void CShutdownBtn::StartCountdown(DWORD action, ULONGLONG deadline) {
  countdown_.reset();
  std::unique_ptr<CCountdownWindow> countdown(new (std::nothrow) CCountdownWindow(this, resourceModule_));
  // Without its window nothing is counted down, and nothing done later.
  if (countdown && countdown->Start(OwnerWindow(), action, deadline)) countdown_ = std::move(countdown);
}

bool CShutdownBtn::CountdownDue(DWORD action) {
  // A dialog of the button is open (the panel of "Change...", the
  // settings): the countdown waits for it.
  if (busy_) return false;
  SelfReference alive(this);
  countdown_.reset();
  busy_ = true;
  // The plain action: no Shift was held when it was chosen for later. What
  // the machine can do is asked now, when it happens.
  CarryOut(ActionChoice{action, false}, AvailableActions());
  busy_ = false;
  return true;
}

void CShutdownBtn::CountdownCancelled() { countdown_.reset(); }

void CShutdownBtn::CountdownChange() {
  if (busy_) return;
  SelfReference alive(this);
  busy_ = true;
  ChooseAndCarryOut(false);
  busy_ = false;
}

HRESULT CShutdownBtn::SetTitle(const char* title) {
  CopyText(title_, title);
  return S_OK;
}

HRESULT CShutdownBtn::SetResourceModule(UINT_PTR, HMODULE module) {
  HMODULE chosen = PluginModule();
  DWORD ms = 0, ls = 0;
  // Only a language module built for this exact version may supply texts
  // and templates; anything else could lack ids the dialogs need.
  if (module && ModuleFileVersion(module, &ms, &ls) && ms == SOMBREL_LANGUAGE_MODULE_VERSION_MS &&
      ls == SOMBREL_LANGUAGE_MODULE_VERSION_LS) chosen = module;
  // A module the button leaves takes its window classes with it: a host that
  // loads its language module anew at each change would otherwise pile up
  // registrations for modules long gone.
  if (resourceModule_ != chosen) ReleaseResourceModule();
  resourceModule_ = chosen;
  // The module the countdown's texts came from may be freed after this.
  if (countdown_) countdown_->SetStrings(chosen);
  // The settings template holds the hot-key control, and a dialog finds a
  // control's class only for the instance it is created with.
  CQelHotKeyCtl::RegisterClassFor(chosen);
  return S_OK;
}

HRESULT CShutdownBtn::GetDefaultIcon(char* buffer260) {
  if (!buffer260) return S_OK;
  if (iconLocation_[0]) {
    CopyText(buffer260, 260, iconLocation_);
    return S_OK;
  }
  char path[MAX_PATH] = "";
  ::GetModuleFileNameA(PluginModule(), path, sizeof(path));
  // Named by its resource id, which stays right whatever other icons the
  // file may carry.
  char location[MAX_PATH + 16];
  ::wsprintfA(location, "%s,-%d", path, IDI_BUTTON);
  CopyText(buffer260, 260, location);
  return S_OK;
}

HRESULT CShutdownBtn::SetIcon(const char* location) {
  if (!location) return S_OK;
  CopyText(iconLocation_, location);
  ReleaseIcons();
  if (host_) {
    host_->NotifyChanged();
    host_->RefreshButton(qel::kRefreshIcon);
  }
  return S_OK;
}

HRESULT CShutdownBtn::GetInfo(qel::ButtonInfo* info) {
  if (!info) return S_OK;
  const DWORD flags = info->flags;
  if (flags & qel::kInfoWidth) info->width = 32;
  if (flags & qel::kInfoClearIcon) info->icon = nullptr;
  if (flags & qel::kInfoIcon) info->icon = GetHostIcon();
  if (flags & qel::kInfoHeight) info->height = 37;
  if (flags & qel::kInfoTitle) CopyText(info->title, title_);
  return S_OK;
}

HRESULT CShutdownBtn::GetProperty(DWORD property, DWORD argument, void* out) {
  switch (property) {
    case qel::kPropAlwaysOne:
    case qel::kPropAlsoOne:
      if (out) *static_cast<DWORD*>(out) = 1;
      return S_OK;
    case qel::kPropButtonRect:
      if (out) std::memcpy(out, rect_, sizeof(rect_));
      return S_OK;
    case qel::kPropDescription:
      if (out) {
        auto* record = static_cast<qel::ButtonDescription*>(out);
        if (!::MultiByteToWideChar(CP_ACP, 0, title_, -1, record->title, 260)) record->title[0] = L'\0';
        // The one in force, as the host binds it.
        record->hotKey = ReadActionPolicy().HotKeyFor(hotKey_);
        record->argument = argument;
      }
      return S_OK;
    case qel::kPropNullPointer:
      if (out) *static_cast<void**>(out) = nullptr;
      return S_OK;
    case qel::kPropLargeIcon:
      if (out) *static_cast<HICON*>(out) = GetLargeIcon();
      return S_OK;
    case qel::kPropTitleCopy:
      if (out) {
        int length = ::MultiByteToWideChar(CP_ACP, 0, title_, -1, nullptr, 0);  // with terminator
        if (length < 1) length = 1;
        auto* copy = static_cast<WCHAR*>(::CoTaskMemAlloc(static_cast<SIZE_T>(length) * sizeof(WCHAR)));
        if (copy && !::MultiByteToWideChar(CP_ACP, 0, title_, -1, copy, length)) copy[0] = L'\0';
        *static_cast<WCHAR**>(out) = copy;
      }
      return S_OK;
    case qel::kPropClick:
      OnClick(0, 0);
      return S_OK;
    case qel::kPropPaintPng:
      // Draws only what is held: the host asks for this outside painting.
      if (out && png_) {
        auto* request = static_cast<const qel::PngPaintRequest*>(out);
        png_->DrawAlpha(request->dc, request->x, request->y, 32, 32, nullptr, true);
      }
      return S_OK;
    default:
      return S_FALSE;
  }
}

void CShutdownBtn::BindHotKey() {
  // A hot key fixed by policy is bound instead of the user's, which stays
  // in the settings for when the policy goes.
  if (host_) host_->SetButtonHotKey(qel::kHotKeyButton, ReadActionPolicy().HotKeyFor(hotKey_), 0);
}

HWND CShutdownBtn::OwnerWindow() const { return host_ ? host_->GetParentWindow() : nullptr; }

bool CShutdownBtn::ShiftFromHost(WORD boundHotKey) const {
  if (!ShiftHeld(KeyStateOf::kKeyboard)) return false;
  // A hot key with Shift in it holds Shift down itself while its key is
  // down: that Shift asks for nothing.
  const BYTE key = LOBYTE(boundHotKey);
  const bool hotKeyHasShift = (HIBYTE(boundHotKey) & HOTKEYF_SHIFT) != 0;
  return !(key && hotKeyHasShift && KeyHeld(key, KeyStateOf::kKeyboard));
}


}  // namespace sombrel
