// The Wendrik launch bar's plug-in ABI: the button interface that the host
// drives and the callback interface that it hands to each button.
// The slot orders and record layouts are a binary contract with the host.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <cstddef>

#include "sombrel/identity.h"

namespace qel {

// The shutdown button's class.
inline constexpr GUID CLSID_ShutdownButton = sombrel::GuidFromText(SOMBREL_CLASS_ID);
// The host's plug-in component category.
inline constexpr GUID CATID_QelPlugins = sombrel::GuidFromText(SOMBREL_HOST_CATEGORY_ID);
// {AB1982DF-9DA2-4FB4-9695-F23FB1F6E85F}
inline constexpr GUID IID_IQelButton = {
    0xAB1982DF, 0x9DA2, 0x4FB4, {0x96, 0x95, 0xF2, 0x3F, 0xB1, 0xF6, 0xE8, 0x5F}};

// Filled by the host on GetButtonMetrics; the button sets cbSize first.
struct ButtonMetrics {
  DWORD cbSize;        // 32
  DWORD reserved[6];
  DWORD iconSize;      // icon size in pixels
};
static_assert(sizeof(ButtonMetrics) == 32, "host record is 32 bytes");
static_assert(offsetof(ButtonMetrics, iconSize) == 28, "icon size at byte 28");

// Request flags of ButtonInfo::flags.
enum : DWORD {
  kInfoWidth = 0x01,
  kInfoHeight = 0x02,
  kInfoClearIcon = 0x08,
  kInfoIcon = 0x10,
  kInfoTitle = 0x40,
};

struct ButtonInfo {
  DWORD flags;         // set by the host
  DWORD width;         // 32 when kInfoWidth
  DWORD height;        // 37 when kInfoHeight
  DWORD reserved[3];
  HICON icon;          // kInfoClearIcon / kInfoIcon
  char title[256];     // kInfoTitle
};
static_assert(offsetof(ButtonInfo, width) == 4, "");
static_assert(offsetof(ButtonInfo, height) == 8, "");
static_assert(offsetof(ButtonInfo, icon) == 24, "");
static_assert(offsetof(ButtonInfo, title) == 32, "");

// Out record of GetProperty(4).
struct ButtonDescription {
  DWORD reserved;      // not touched by the button
  WCHAR title[260];
  WORD hotKey;
  WORD pad;
  DWORD argument;
};
static_assert(offsetof(ButtonDescription, title) == 4, "");
static_assert(offsetof(ButtonDescription, hotKey) == 524, "");
static_assert(offsetof(ButtonDescription, argument) == 528, "");

// Out record of GetProperty(29): where to draw the button's PNG picture.
struct PngPaintRequest {
  HDC dc;
  LONG x;
  LONG y;
};
static_assert(offsetof(PngPaintRequest, x) == 8, "");
static_assert(offsetof(PngPaintRequest, y) == 12, "");

// Property numbers that the button answers.
enum : DWORD {
  kPropAlwaysOne = 1,
  kPropButtonRect = 2,
  kPropDescription = 4,
  kPropAlsoOne = 5,
  kPropNullPointer = 22,
  kPropLargeIcon = 23,
  kPropTitleCopy = 24,
  kPropClick = 25,
  kPropPaintPng = 29,
};

// The hot-key binding call's first argument.
inline constexpr DWORD kHotKeyButton = 2;
// RefreshButton's argument: the icon changed.
inline constexpr DWORD kRefreshIcon = 2;
// ExecCommand's command that opens the settings.
inline constexpr DWORD kCommandSettings = 1;

struct IQelButtonHost : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetButtonMetrics(ButtonMetrics* metrics) = 0;
  virtual HWND STDMETHODCALLTYPE GetParentWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotifyChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused1() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDrawOrigin(POINT* origin) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused2() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused3() = 0;
  virtual HRESULT STDMETHODCALLTYPE RefreshButton(DWORD what) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetButtonHotKey(DWORD button, DWORD hotKey, DWORD reserved) = 0;
};

struct IQelButton : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE LoadSettings(IStream* stream) = 0;
  virtual HRESULT STDMETHODCALLTYPE SaveSettings(IStream* stream) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetButtonRect(const LONG* rect) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetHost(IQelButtonHost* host) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetCookie(DWORD cookie) = 0;
  virtual HRESULT STDMETHODCALLTYPE Paint(HDC dc, const POINT* origin, UINT_PTR unused) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved1() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved2() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Configure(IStream* stream) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetState(DWORD state, DWORD* handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
  virtual HRESULT STDMETHODCALLTYPE OnClick(UINT_PTR unused1, UINT_PTR unused2) = 0;
  virtual HRESULT STDMETHODCALLTYPE ExecCommand(DWORD command) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetTitle(const char* title) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetResourceModule(UINT_PTR unused, HMODULE module) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDefaultIcon(char* buffer260) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetIcon(const char* location) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetInfo(ButtonInfo* info) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetProperty(DWORD property, DWORD argument, void* out) = 0;
};

}  // namespace qel
