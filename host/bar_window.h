// The bar: a small top-most window with one button slot.
#pragma once
#include <windows.h>

#include <string>

#include "qel/qel_button.h"

struct BarOptions {
  int iconSize = 32;
  bool useCom = false;
  bool dpiAware = false;    // system-aware: the bar and the plug-in's windows get the screen's DPI
  std::string settingsPath;
  std::string language;     // de, ja, ...: the button's texts from sombrel_<language>.dll
};

class BarWindow {
 public:
  explicit BarWindow(const BarOptions& options) : options_(options) {}
  BarWindow(const BarWindow&) = delete;
  BarWindow& operator=(const BarWindow&) = delete;

  bool Create(qel::IQelButton* button);
  HWND window() const { return window_; }
  POINT ButtonOrigin() const { return {kPadding, kPadding}; }
  void Repaint() { ::InvalidateRect(window_, nullptr, TRUE); }
  // What a click on the button's slot does, and the button's settings.
  void Click();
  void OpenSettings();
  // Closes the bar, which ends its message loop.
  void Close();

 private:
  static constexpr int kPadding = 6;
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc);
  void ShowMenu(POINT screenPoint);

  BarOptions options_;
  HWND window_ = nullptr;
  qel::IQelButton* button_ = nullptr;
  bool pressed_ = false;
};
