// The floor of a repaint: a child window that paints itself with one BitBlt
// of a kept bitmap, repainted the way a button is (invalidated, updated).
#pragma once
#include <windows.h>

#include "ui/handle.h"

namespace bench {

// The window keeps a raw pointer to this object, so the object must stay at its address for as
// long as the window exists.
class BlitWindow {
 public:
  BlitWindow(HWND parent, int width, int height, int x = 0, int y = 0) {
    // For a second instance the class already exists and registering fails; the result is ignored
    // because the first registration serves.
    WNDCLASSA wc{};
    wc.lpfnWndProc = &BlitWindow::Proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "SombrelBenchBlit";
    ::RegisterClassA(&wc);
    sombrel::WindowDc screen(parent);
    memory_.reset(::CreateCompatibleDC(screen.get()));
    // Made from the screen's DC, since a new memory DC holds a monochrome bitmap and would yield
    // another one.
    bitmap_.reset(::CreateCompatibleBitmap(screen.get(), width, height));
    old_ = ::SelectObject(memory_.get(), bitmap_.get());
    window_ = ::CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                                nullptr, wc.hInstance, this);
    ::UpdateWindow(window_);
  }
  ~BlitWindow() {
    // The window goes first so that no paint reaches the DC afterwards. The old bitmap is then
    // selected back, because a bitmap still selected into a DC cannot be deleted.
    if (window_) ::DestroyWindow(window_);
    ::SelectObject(memory_.get(), old_);
  }
  HWND window() const { return window_; }
  void Repaint() const {
    ::InvalidateRect(window_, nullptr, TRUE);
    ::UpdateWindow(window_);
  }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_NCCREATE find no stored pointer and take the default path.
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
      ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<BlitWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && message == WM_PAINT) {
      sombrel::PaintScope paint(window);
      RECT client{};
      ::GetClientRect(window, &client);
      ::BitBlt(paint.dc(), 0, 0, client.right, client.bottom, self->memory_.get(), 0, 0, SRCCOPY);
      return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  sombrel::UniqueMemoryDc memory_;
  sombrel::UniqueBitmap bitmap_;
  HGDIOBJ old_ = nullptr;
};

}  // namespace bench
