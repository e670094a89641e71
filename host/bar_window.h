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
  std::string screensDir;   // headless demo: write pictures here and exit
  std::string clickShot;    // with screensDir: click, capture the dialog as NAME.png, dismiss it
  std::string settingsShot; // with screensDir: open the settings, capture them as NAME.png, cancel
  std::string aboutShot;    // with screensDir: open the settings and their about box, capture it as NAME.png
  int hoverControl = 0;     // with clickShot: rest the cursor on this control of the dialog first
  std::string settingsSkin; // with settingsShot: choose this skin in the list first
  bool laterShots = false;  // with screensDir: the Turn Off button's menu of delays, the countdown it starts
                            // (as later-menu.png, countdown.png, countdown-change.png), then Cancel
};

class BarWindow {
 public:
  explicit BarWindow(const BarOptions& options) : options_(options) {}
  bool Create(qel::IQelButton* button);
  HWND window() const { return window_; }
  POINT ButtonOrigin() const { return {kPadding, kPadding}; }
  void Repaint() { ::InvalidateRect(window_, nullptr, TRUE); }
  void Click();

 private:
  static constexpr int kPadding = 6;
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static void CALLBACK OnDialogTimer(HWND, UINT, UINT_PTR, DWORD);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc);
  void ShowMenu(POINT screenPoint);
  void RunScreens();
  // The pictures of doing Turn Off later: the panel's menu, the countdown,
  // and the countdown shown again by a click; it is cancelled after.
  void RunLaterShots();
  // Arms a thread timer that captures the next dialog as NAME.png and
  // dismisses it with Cancel, then runs the call that opens it. With
  // pressFirst, that button of the first dialog opens the one to capture.
  template <typename Open>
  void CaptureDialog(const std::string& name, Open open, int pressFirst = 0);

  BarOptions options_;
  HWND window_ = nullptr;
  qel::IQelButton* button_ = nullptr;
  bool pressed_ = false;
};
