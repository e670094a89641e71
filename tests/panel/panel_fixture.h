// Helpers of the panel tests: skin folders written beside the plug-in module
// for one test's time, small pictures, a parent window that records what its
// children send, and real mouse input.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "panel/skin.h"
#include "support/input.h"
#include "support/screen.h"

namespace panel_test {

namespace colours {
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;
}

// Records in use, that is with an action.
inline int CountButtons(const sombrel::CSkin& skin) {
  int n = 0;
  for (int i = 0; i < sombrel::CSkin::kMaxButtons; ++i) n += skin.button(i).action != 0;
  return n;
}
inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }

// The plug-in module's folder, with its trailing backslash.
std::string PluginFolder();

// A picture of straight-alpha pixels 0xAARRGGBB, filled with one colour.
testing_support::Pixels Solid(int width, int height, uint32_t argb);
// A strip whose rows [from, to) get the given colours, the rest transparent.
struct Band {
  int from;
  int to;
  uint32_t argb;
};
testing_support::Pixels Bands(int width, int height, const std::vector<Band>& bands);

// skins\<name>\ beside the plug-in module, removed with what was written to
// it when the object goes. Names are made unique per process, so the
// system's cache of INI files never serves an older test's file.
class TempSkin {
 public:
  explicit TempSkin(const std::string& name);
  ~TempSkin();
  TempSkin(const TempSkin&) = delete;
  TempSkin& operator=(const TempSkin&) = delete;

  void WriteIni(const std::string& text) { WriteFile("sombrelskin.ini", text); }
  void WriteFile(const std::string& fileName, const std::string& bytes);
  void WritePng(const std::string& fileName, const testing_support::Pixels& pixels);

  // What CSkin::Load and the button's skin path take.
  std::string skinPath() const { return folder_ + "\\sombrelskin.ini"; }
  const std::string& folderName() const { return folder_; }
  // Full path of the folder, with its trailing backslash.
  std::string folderPath() const;

 private:
  std::string folder_;
  std::vector<std::string> files_;
};

// A visible top-level window that records the WM_COMMAND and key messages
// its children send it.
class RecordingParent {
 public:
  RecordingParent(int x, int y, int width, int height);
  ~RecordingParent();
  RecordingParent(const RecordingParent&) = delete;
  RecordingParent& operator=(const RecordingParent&) = delete;
  HWND window() const { return window_; }

  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Message> received;
  // Called on WM_COMMAND after it is recorded, when set.
  std::function<void(WPARAM, LPARAM)> onCommand;
  // Called on WM_PARENTNOTIFY, which a child sends while it is being made.
  std::function<void(WPARAM, LPARAM)> onParentNotify;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND window_ = nullptr;
};

using testing_support::CentreOf;
using testing_support::LeftButton;
using testing_support::MoveCursor;
using testing_support::PumpUntil;

}  // namespace panel_test
