// Texts from the resource module, the plug-in's own as the fallback.
#include <gtest/gtest.h>

#include <string>

#include "res/resource.h"
#include "ui/plugin_module.h"
#include "ui/resource_string.h"
#include "ui/test_module.h"

using sombrel::CResourceString;
using testing_support::LoadTestModule;

namespace {

// kNull stands for a null HMODULE, which the Win32 resource functions take to mean the running
// executable. LoadText must not pass that reading on: its case expects the plug-in's text.
enum class Source { kTestModule, kPlugin, kNull };

struct StringCase {
  const char* name;
  Source module;
  UINT id;
  const char* expected;  // "" expects no text at all
};

class ResourceStringTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(ResourceStringTest, LoadsFromTheModuleThenThePlugin) {
  const StringCase& c = GetParam();
  sombrel::UniqueModule testModule = LoadTestModule();
  ASSERT_TRUE(testModule);
  HMODULE module = c.module == Source::kTestModule ? testModule.get()
                   : c.module == Source::kPlugin   ? sombrel::PluginModule()
                                                   : nullptr;
  CResourceString text;
  const char* loaded = text.LoadText(module, c.id);
  // Even a failed lookup must return a readable string, so a caller can use the result without a
  // null check; text() is what tells missing text apart.
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded, c.expected);
  if (*c.expected) {
    // Compares addresses, not characters: LoadText must hand out the very buffer that text()
    // returns.
    EXPECT_EQ(text.text(), loaded);
  } else {
    EXPECT_EQ(text.text(), nullptr);
  }
}

// Each name becomes part of a GoogleTest test name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Lookup, ResourceStringTest,
    ::testing::Values(
        StringCase{"OnlyInModule", Source::kTestModule, IDS_MODULE_ONLY, "Only in the module"},
        StringCase{"OnlyInPlugin", Source::kTestModule, IDS_ASK_TURN_OFF, "Are you sure you want to shut down?"},
        StringCase{"BothPreferModule", Source::kTestModule, IDS_ASK_LOG_OFF, "Really log off now?"},
        StringCase{"PluginGiven", Source::kPlugin, IDS_ASK_LOG_OFF, "Are you sure you want to log off?"},
        StringCase{"EmptyInModuleCountsAsMissing", Source::kTestModule, IDS_ASK_HIBERNATE,
                   "Are you sure you want to hibernate?"},
        StringCase{"NullModuleIsNotTheHostExe", Source::kNull, IDS_ASK_RESTART, "Are you sure you want to restart?"},
        StringCase{"InNeither", Source::kTestModule, 4321, ""}),
    [](const ::testing::TestParamInfo<StringCase>& info) { return std::string(info.param.name); });

TEST(ResourceString, LongTextIsCutTo499Characters) {
  sombrel::UniqueModule testModule = LoadTestModule();
  ASSERT_TRUE(testModule);
  std::string full;
  for (int i = 0; i < 60; ++i) full += "0123456789";
  CResourceString text;
  std::string loaded = text.LoadText(testModule.get(), IDS_MODULE_LONG);
  // 499 characters are 49 whole runs of the ten digits plus "012345678", so the cut text ends in
  // 8. Both sides are std::string, so they are compared by content.
  EXPECT_EQ(loaded, full.substr(0, 499));
}

TEST(ResourceString, EachLoadReplacesTheLastText) {
  sombrel::UniqueModule testModule = LoadTestModule();
  ASSERT_TRUE(testModule);
  CResourceString text;
  EXPECT_EQ(text.text(), nullptr);
  EXPECT_STREQ(text.LoadText(testModule.get(), IDS_MODULE_ONLY), "Only in the module");

  // A failed load drops the old text: the object is left without one.
  const char* missing = text.LoadText(testModule.get(), 4321);
  EXPECT_STREQ(missing, "");
  EXPECT_EQ(text.text(), nullptr);
  // The empty text is shared, not a fresh allocation per object.
  CResourceString other;
  // Both sides are const char*, so this passes only if the two objects return the same address.
  EXPECT_EQ(other.LoadText(testModule.get(), 4321), missing);

  // The same object works again after a failed load. The text after this one comes from the
  // plug-in, since the module lacks that id.
  EXPECT_STREQ(text.LoadText(testModule.get(), IDS_ASK_LOG_OFF), "Really log off now?");
  EXPECT_STREQ(text.LoadText(testModule.get(), IDS_ASK_TURN_OFF), "Are you sure you want to shut down?");
  EXPECT_STREQ(text.text(), "Are you sure you want to shut down?");
}

}  // namespace
