/*
 * Answers the calls a plug-in button makes to its host, and carries the button's settings between
 * a file and an in-memory stream. Window, origin and repaint calls go on to the bar. NotifyChanged
 * saves through the button last given to SetButton, so before that call it writes nothing.
 */
#include "host_callbacks.h"

#include <objbase.h>

#include <vector>

#include "bar_window.h"

namespace {
constexpr int kHotKeyId = 1;

// The button's hot-key word: low byte the key, high byte Shift 0x01, Ctrl
// 0x02, Alt 0x04, extended 0x08, Windows 0x20.
UINT HotKeyModifiers(DWORD hotKey) {
  // For 0x0241 the low byte 0x41 is the A key and the high byte 0x02 yields MOD_CONTROL. The
  // extended bit 0x08 is dropped, as RegisterHotKey has no flag for it.
  const BYTE mods = HIBYTE(LOWORD(hotKey));
  UINT result = MOD_NOREPEAT;
  if (mods & 0x01) result |= MOD_SHIFT;
  if (mods & 0x02) result |= MOD_CONTROL;
  if (mods & 0x04) result |= MOD_ALT;
  if (mods & 0x20) result |= MOD_WIN;
  return result;
}
}  // namespace

HostCallbacks::HostCallbacks(BarWindow* bar, DWORD iconSize, std::string settingsPath)
    : bar_(bar), iconSize_(iconSize), settingsPath_(std::move(settingsPath)) {}

void HostCallbacks::LoadInto(qel::IQelButton* button) {
  std::vector<BYTE> bytes;
  HANDLE file = ::CreateFileA(settingsPath_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    BYTE buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read) bytes.insert(bytes.end(), buffer, buffer + read);
    ::CloseHandle(file);
  }
  // A missing or empty file still leads to LoadSettings, with an empty stream.
  IStream* stream = nullptr;
  if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return;
  if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  // Writing left the position at the end, so without this rewind the button would read nothing.
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  button->LoadSettings(stream);
  stream->Release();
}

void HostCallbacks::SaveFrom(qel::IQelButton* button) {
  IStream* stream = nullptr;
  if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return;
  button->SaveSettings(stream);
  HGLOBAL memory = nullptr;
  STATSTG stat{};
  // The length comes from Stat because the memory block itself may be larger than what was written
  // to the stream.
  if (SUCCEEDED(::GetHGlobalFromStream(stream, &memory)) && SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME))) {
    const void* data = ::GlobalLock(memory);
    // Write beside, then replace: a crash mid-write must not lose the settings.
    std::string temp = settingsPath_ + ".new";
    HANDLE file = ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      BOOL ok = ::WriteFile(file, data, stat.cbSize.LowPart, &written, nullptr);
      ::CloseHandle(file);
      // A short write, as on a full disk, counts as failure: the temporary file goes and the old
      // settings stay.
      if (ok && written == stat.cbSize.LowPart) {
        ::MoveFileExA(temp.c_str(), settingsPath_.c_str(), MOVEFILE_REPLACE_EXISTING);
      } else {
        ::DeleteFileA(temp.c_str());
      }
    }
    ::GlobalUnlock(memory);
  }
  stream->Release();
}

HRESULT HostCallbacks::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown)) {
    *out = static_cast<IUnknown*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT HostCallbacks::GetButtonMetrics(qel::ButtonMetrics* metrics) {
  // Checked before writing, since iconSize lies at byte 28 and a smaller record would be overrun.
  if (!metrics || metrics->cbSize < sizeof(qel::ButtonMetrics)) return E_INVALIDARG;
  metrics->iconSize = iconSize_;
  return S_OK;
}

HWND HostCallbacks::GetParentWindow() { return bar_->window(); }

HRESULT HostCallbacks::NotifyChanged() {
  if (button_) SaveFrom(button_);
  return S_OK;
}

HRESULT HostCallbacks::GetDrawOrigin(POINT* origin) {
  if (!origin) return E_POINTER;
  *origin = bar_->ButtonOrigin();
  return S_OK;
}

HRESULT HostCallbacks::RefreshButton(DWORD) {
  bar_->Repaint();
  return S_OK;
}

HRESULT HostCallbacks::SetButtonHotKey(DWORD, DWORD hotKey, DWORD) {
  // The old binding goes first because the same window and id are reused. If the new one is then
  // refused, no hot key remains bound.
  if (hotKeyBound_) ::UnregisterHotKey(bar_->window(), kHotKeyId);
  hotKeyBound_ = false;
  const UINT vk = LOBYTE(LOWORD(hotKey));
  // A zero key only unbinds and returns S_OK; E_FAIL means that Windows refused the combination,
  // for example because it is already taken.
  if (vk) hotKeyBound_ = ::RegisterHotKey(bar_->window(), kHotKeyId, HotKeyModifiers(hotKey), vk) != FALSE;
  return hotKeyBound_ || !vk ? S_OK : E_FAIL;
}
