#include "ui/system_library.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <string>

namespace sombrel {
namespace {

std::string ModulePath(HMODULE module) {
  char path[MAX_PATH] = "";
  ::GetModuleFileNameA(module, path, sizeof(path));
  return path;
}

TEST(SystemLibrary, ComesFromTheSystemFolder) {
  char system[MAX_PATH] = "";
  ASSERT_GT(::GetSystemDirectoryA(system, sizeof(system)), 0u);
  for (const char* name : {"powrprof.dll", "uxtheme.dll", "user32.dll"}) {
    UniqueModule module = LoadSystemLibrary(name);
    ASSERT_TRUE(module) << name;
    const std::string path = ModulePath(module.get());
    EXPECT_EQ(0, ::StrCmpNIA(path.c_str(), system, ::lstrlenA(system))) << name << " from " << path;
  }
}

// test_strings.dll lies beside this test, where a bare LoadLibraryA finds
// it: a library planted beside the host must not be picked up.
TEST(SystemLibrary, IgnoresACopyBesideTheHost) {
  {
    UniqueModule beside(::LoadLibraryA("test_strings.dll"));
    ASSERT_TRUE(beside) << "the fixture library is missing beside the test";
  }
  UniqueModule module = LoadSystemLibrary("test_strings.dll");
  EXPECT_FALSE(module);
  EXPECT_NE(0u, ::GetLastError());
}

TEST(SystemLibrary, RefusesNoName) {
  EXPECT_FALSE(LoadSystemLibrary(nullptr));
  EXPECT_FALSE(LoadSystemLibrary(""));
}

}  // namespace
}  // namespace sombrel
