// White-box tests link the library and its resources into the executable, so
// the executable is the plug-in's module.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include "ui/plugin_module.h"

int main(int argc, char** argv) {
  sombrel::SetPluginModule(::GetModuleHandleA(nullptr));
  ::InitCommonControls();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
