// White-box tests link the library and its resources into the executable, so
// the executable is the plug-in's module. GoogleTest's own main runs them;
// this environment is set up before the first test.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include "ui/plugin_module.h"

namespace {

class WhiteboxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    sombrel::SetPluginModule(::GetModuleHandleA(nullptr));
    ::InitCommonControls();
  }
};

// Registered during static initialisation, before GoogleTest's main runs.
::testing::Environment* const kWhitebox = ::testing::AddGlobalTestEnvironment(new WhiteboxEnvironment);

}  // namespace
