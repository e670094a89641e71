// One owner per handle: a move-only holder with one alias per kind.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <utility>

namespace sombrel {

template <typename T, typename Traits>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(T value) : value_(value) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : value_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  T get() const { return value_; }
  explicit operator bool() const { return value_ != Traits::Invalid(); }
  T release() {
    T v = value_;
    value_ = Traits::Invalid();
    return v;
  }
  void reset(T value = Traits::Invalid()) {
    if (value_ != Traits::Invalid() && value_ != value) Traits::Close(value_);
    value_ = value;
  }
  // For out-parameters of creation functions: frees what is held first.
  T* put() {
    reset();
    return &value_;
  }

 private:
  T value_ = Traits::Invalid();
};

template <typename T, auto CloseFn>
struct HandleTraits {
  static T Invalid() { return nullptr; }
  static void Close(T value) { CloseFn(value); }
};

template <typename T>
struct GdiTraits {
  static T Invalid() { return nullptr; }
  static void Close(T value) { ::DeleteObject(value); }
};

struct FindTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE value) { ::FindClose(value); }
};

struct KernelTraits {
  static HANDLE Invalid() { return nullptr; }
  static void Close(HANDLE value) { ::CloseHandle(value); }
};

using UniqueBitmap = UniqueHandle<HBITMAP, GdiTraits<HBITMAP>>;
using UniqueFont = UniqueHandle<HFONT, GdiTraits<HFONT>>;
using UniqueBrush = UniqueHandle<HBRUSH, GdiTraits<HBRUSH>>;
using UniqueRegion = UniqueHandle<HRGN, GdiTraits<HRGN>>;
using UniquePen = UniqueHandle<HPEN, GdiTraits<HPEN>>;
using UniqueMemoryDc = UniqueHandle<HDC, HandleTraits<HDC, ::DeleteDC>>;
using UniqueIcon = UniqueHandle<HICON, HandleTraits<HICON, ::DestroyIcon>>;
using UniqueKey = UniqueHandle<HKEY, HandleTraits<HKEY, ::RegCloseKey>>;
using UniqueModule = UniqueHandle<HMODULE, HandleTraits<HMODULE, ::FreeLibrary>>;
using UniqueFind = UniqueHandle<HANDLE, FindTraits>;
using UniqueKernelHandle = UniqueHandle<HANDLE, KernelTraits>;
using UniqueImageList = UniqueHandle<HIMAGELIST, HandleTraits<HIMAGELIST, ::ImageList_Destroy>>;
// Memory that COM handed out (StringFromIID and the like).
template <typename T>
using UniqueCoTaskMem = UniqueHandle<T*, HandleTraits<T*, ::CoTaskMemFree>>;

// A window's DC, released with its window.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ::ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// BeginPaint/EndPaint as one scope.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window) { dc_ = ::BeginPaint(window, &ps_); }
  ~PaintScope() { ::EndPaint(window_, &ps_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return dc_; }
  const RECT& dirty() const { return ps_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

// Everything a drawing step changes in a DC it was handed (selections, clip
// region, modes, colours, origins) is as it was when the scope ends.
class SavedDcState {
 public:
  explicit SavedDcState(HDC dc) : dc_(dc), saved_(dc ? ::SaveDC(dc) : 0) {}
  ~SavedDcState() {
    if (saved_) ::RestoreDC(dc_, saved_);
  }
  SavedDcState(const SavedDcState&) = delete;
  SavedDcState& operator=(const SavedDcState&) = delete;

 private:
  HDC const dc_;
  int const saved_;
};

// Restores the previous selection of a DC when the scope ends.
class SelectionScope {
 public:
  SelectionScope(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? ::SelectObject(dc, object) : nullptr) {}
  ~SelectionScope() {
    if (old_) ::SelectObject(dc_, old_);
  }
  SelectionScope(const SelectionScope&) = delete;
  SelectionScope& operator=(const SelectionScope&) = delete;

 private:
  HDC const dc_;
  HGDIOBJ const old_;
};

}  // namespace sombrel
