// Resource modules come and go: a host that loads its language module anew
// for every change hands the button module after module. Each one's dialogs
// must open, and the window classes registered for a module must go when no
// button uses it any more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shutdown_btn.h"
#include "sombrel/identity.h"
#include "support/dialog_driver.h"
#include "support/process.h"
#include "tooltip/rich_tooltip.h"
#include "ui/plugin_module.h"
#include "ui/window_class.h"

using sombrel::CShutdownBtn;
using testing_support::DialogDriver;

namespace {

bool Registered(HINSTANCE instance, const char* name) {
  WNDCLASSA wc;
  return ::GetClassInfoA(instance, name, &wc) != FALSE;
}

// The settings dialog, opened through the button and cancelled; whether it
// showed.
bool SettingsOpen(CShutdownBtn* button) {
  bool shown = false;
  DialogDriver driver([&](int) {
    HWND d = testing_support::FindThreadDialog();
    if (!d) return false;
    shown = ::GetDlgItem(d, 1033) != nullptr;  // the hot-key control was made
    testing_support::Perform(d, testing_support::Gesture::kClickCancel);
    return true;
  });
  button->ExecCommand(1);
  return shown && !driver.timedOut();
}

}  // namespace

TEST(ResourceModules, EveryNewModulesSettingsOpenAndItsClassesGoWithIt) {
  // One file under many names loads at many addresses.
  const std::string source = testing_support::BesideExe("language_dialogs.dll");
  char temp[MAX_PATH];
  ::GetTempPathA(sizeof(temp), temp);
  constexpr int kModules = 80;
  std::vector<std::string> files;
  std::vector<HMODULE> modules;
  const int recordedBefore = sombrel::RecordedWindowClasses();

  CShutdownBtn* movingOn = new CShutdownBtn();  // takes one module after another
  HMODULE previous = nullptr;
  for (int i = 0; i < kModules; ++i) {
    SCOPED_TRACE(i);
    files.push_back(std::string(temp) + "sombrel_language_" + std::to_string(i) + ".dll");
    ASSERT_TRUE(::CopyFileA(source.c_str(), files.back().c_str(), FALSE));
    HMODULE module = ::LoadLibraryA(files.back().c_str());
    ASSERT_NE(module, nullptr);
    modules.push_back(module);

    const bool ownButton = i % 2 == 0;  // a button of its own, released after
    CShutdownBtn* button = ownButton ? new CShutdownBtn() : movingOn;
    button->SetResourceModule(0, module);
    ASSERT_EQ(button->resourceModule(), module);
    { sombrel::CRichToolTip tip(module); }  // its class, as the panel registers it
    EXPECT_TRUE(Registered(module, SOMBREL_TOOLTIP_CLASS));
    EXPECT_TRUE(SettingsOpen(button)) << "the settings dialog of module " << i;
    EXPECT_TRUE(Registered(module, SOMBREL_HOT_KEY_CLASS));

    if (ownButton) {
      button->Release();  // the last button of this module goes
      EXPECT_FALSE(Registered(module, SOMBREL_HOT_KEY_CLASS));
      EXPECT_FALSE(Registered(module, SOMBREL_TOOLTIP_CLASS));
    } else {
      if (previous) {
        // The button took another module: the one it left has no classes.
        EXPECT_FALSE(Registered(previous, SOMBREL_HOT_KEY_CLASS));
        EXPECT_FALSE(Registered(previous, SOMBREL_TOOLTIP_CLASS));
      }
      previous = module;
    }
  }
  movingOn->SetResourceModule(0, nullptr);
  EXPECT_FALSE(Registered(previous, SOMBREL_HOT_KEY_CLASS));
  // What is left recorded is at most the library's own classes.
  EXPECT_LE(sombrel::RecordedWindowClasses(), recordedBefore + 3);
  movingOn->Release();

  for (HMODULE module : modules) ::FreeLibrary(module);
  for (const auto& file : files) ::DeleteFileA(file.c_str());
}

TEST(ResourceModules, AModuleWhoseDialogIsOpenKeepsItsClassUntilItCloses) {
  HMODULE module = ::LoadLibraryA(testing_support::BesideExe("language_dialogs.dll").c_str());
  ASSERT_NE(module, nullptr);
  CShutdownBtn* first = new CShutdownBtn();
  CShutdownBtn* second = new CShutdownBtn();
  first->SetResourceModule(0, module);
  second->SetResourceModule(0, module);
  // While the second button's settings are open, the first one leaves the
  // module: the open dialog's control class cannot go, and stays recorded.
  bool keptWhileOpen = false;
  DialogDriver driver([&](int) {
    HWND d = testing_support::FindThreadDialog();
    if (!d) return false;
    first->SetResourceModule(0, nullptr);
    keptWhileOpen = Registered(module, SOMBREL_HOT_KEY_CLASS) && ::GetDlgItem(d, 1033);
    testing_support::Perform(d, testing_support::Gesture::kClickCancel);
    return true;
  });
  second->ExecCommand(1);
  EXPECT_TRUE(keptWhileOpen);
  // Its settings open again, and the last button takes the class with it.
  EXPECT_TRUE(SettingsOpen(second));
  second->Release();
  EXPECT_FALSE(Registered(module, SOMBREL_HOT_KEY_CLASS));
  first->Release();
  ::FreeLibrary(module);
}
