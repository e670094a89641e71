#include "bench_host.h"

#include <cstring>

namespace bench {

HRESULT BenchHost::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
  *out = static_cast<IUnknown*>(this);
  return S_OK;
}

HRESULT BenchHost::GetButtonMetrics(qel::ButtonMetrics* metrics) {
  if (!metrics) return E_POINTER;
  metrics->iconSize = 32;
  return S_OK;
}

HRESULT BenchHost::GetDrawOrigin(POINT* origin) {
  if (!origin) return E_POINTER;
  *origin = POINT{0, 0};
  return S_OK;
}

IStream* SettingsStream(DWORD actions, const char* skinPath) {
  // Version, actions, last action, icon location, skin path, hot key.
  const DWORD version = 4, last = 0;
  char icon[260] = "", skin[260] = "";
  if (skinPath) std::strncpy(skin, skinPath, sizeof(skin) - 1);
  const WORD hotKey = 0;
  IStream* stream = nullptr;
  if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return nullptr;
  const struct {
    const void* data;
    ULONG size;
  } fields[] = {{&version, 4}, {&actions, 4}, {&last, 4}, {icon, 260}, {skin, 260}, {&hotKey, 2}};
  for (const auto& field : fields) {
    ULONG written = 0;
    if (FAILED(stream->Write(field.data, field.size, &written)) || written != field.size) {
      stream->Release();
      return nullptr;
    }
  }
  const LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  return stream;
}

bool SetUpButton(qel::IQelButton* button, qel::IQelButtonHost* host, DWORD actions, const char* skinPath) {
  IStream* settings = SettingsStream(actions, skinPath);
  if (!button || !settings) {
    if (settings) settings->Release();
    return false;
  }
  button->SetHost(host);
  const bool loaded = SUCCEEDED(button->LoadSettings(settings));
  settings->Release();
  return loaded;
}

}  // namespace bench
