// The headless demo's robot: it waits for the bar to show, saves it as a
// picture, opens the plug-in's dialogs one after another as a user would,
// saves each as a picture and dismisses it (nothing is carried out), then
// closes the bar. Its timers go to a message-only window of its own, which
// the dialogs' and menus' modal loops dispatch as the bar's own loop does.
#pragma once
#include <windows.h>

#include <string>

class BarWindow;

struct ShotOptions {
  std::string screensDir;   // write pictures here and close the bar
  std::string clickShot;    // click, capture the dialog as NAME.png, dismiss it
  std::string settingsShot; // open the settings, capture them as NAME.png, cancel
  std::string aboutShot;    // open the settings and their about box, capture it as NAME.png
  int hoverControl = 0;     // with clickShot: rest the cursor on this control of the dialog first
  std::string settingsSkin; // with settingsShot: choose this skin in the list first
  bool laterShots = false;  // the Turn Off button's menu of delays, the countdown it starts
                            // (as later-menu.png, countdown.png, countdown-change.png), then Cancel
  bool wanted() const { return !screensDir.empty(); }
};

class ScreenRobot {
 public:
  ScreenRobot(BarWindow& bar, const ShotOptions& options);
  ~ScreenRobot();
  ScreenRobot(const ScreenRobot&) = delete;
  ScreenRobot& operator=(const ScreenRobot&) = delete;

  // Begins once the bar has had time to show; false when the robot has no
  // window for its timers.
  bool Start();

 private:
  // One dialog being captured: what opens it first, and how far it got.
  struct DialogShot {
    std::string name;
    int pressFirst = 0;     // a button of the first dialog that opens the one to capture
    HWND opener = nullptr;  // that first dialog, once the button is pressed
    int ticks = 0;
    int hoverTicks = 0;
    int paintTicks = 0;
    bool skinChosen = false;
  };
  // Doing Turn Off later: the panel, then its menu, then the countdown.
  struct LaterShot {
    HWND panel = nullptr;
    int ticks = 0;
    int steps = 0;
  };

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void RunScreens();
  // Arms the timer that captures the next dialog as NAME.png and dismisses
  // it with Cancel, then runs the call that opens it. With pressFirst, that
  // button of the first dialog opens the one to capture.
  template <typename Open>
  void CaptureDialog(const std::string& name, Open open, int pressFirst = 0);
  void OnDialogTick();
  // The pictures of doing Turn Off later: the panel's menu, the countdown,
  // and the countdown shown again by a click; it is cancelled after.
  void RunLaterShots();
  void OnLaterTick();
  void Saved(const std::string& path, bool saved) const;

  BarWindow& bar_;
  ShotOptions options_;
  HWND window_ = nullptr;
  DialogShot dialog_;
  LaterShot later_;
};
