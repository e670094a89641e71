// Registration through real clients we did not write: Wine's regsvr32 writes
// the rows, Wine's reg reads them back, and COM creates the button by CLSID.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "qel/qel_button.h"
#include "sombrel/identity.h"
#include "support/process.h"

using testing_support::BesideExe;
using testing_support::RunProcess;

namespace {

// The key names are the class id's registry text: the library makes it from
// its GUID, so a GUID that differs from the text misses every key here.
const std::string kClsid = SOMBREL_CLASS_ID;
const std::string kClassKey = "HKEY_CLASSES_ROOT\\CLSID\\" + kClsid;
const std::string kPluginKey = std::string("HKEY_LOCAL_MACHINE\\") + SOMBREL_HOST_PLUGINS_KEY + "\\" + kClsid;

// Returns the exit code, 0 for success. Passing "/u" unregisters, an empty string registers, and
// the quotes keep a path with spaces in one argument.
int RegSvr32(const std::string& flags) {
  return RunProcess("regsvr32 /s " + flags + " \"" + BesideExe("sombrel.dll") + "\"").exitCode;
}

struct Query {
  bool exists;
  std::string output;
};

Query RegQuery(const std::string& key, const std::string& args = "") {
  // reg always prints something, the value or why there is none: a run
  // that printed nothing did not get to ask (a process start lost on a
  // loaded machine), and is asked again.
  auto r = RunProcess("reg query \"" + key + "\" " + args);
  for (int retry = 0; retry < 2 && r.exitCode != 0 && r.output.empty(); ++retry)
    r = RunProcess("reg query \"" + key + "\" " + args);
  return {r.exitCode == 0, r.output};
}

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

}  // namespace

TEST(Registration, WritesBothRootsAndTheCategory) {
  ASSERT_EQ(RegSvr32(""), 0);
  // Twice: the same values are overwritten and registration succeeds again.
  ASSERT_EQ(RegSvr32(""), 0);

  struct Row {
    std::string key, args, expected;
  } rows[] = {
      {kClassKey, "/ve", "Sombrel"},
      {kClassKey + "\\InprocServer32", "/ve", BesideExe("sombrel.dll")},
      {kClassKey + "\\InprocServer32", "/v ThreadingModel", "Apartment"},
      {kPluginKey, "/ve", SOMBREL_DISPLAY_NAME},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key + " " + row.args);
    Query q = RegQuery(row.key, row.args);
    ASSERT_TRUE(q.exists) << q.output;
    EXPECT_TRUE(Contains(q.output, "REG_SZ")) << q.output;
    EXPECT_TRUE(Contains(q.output, row.expected)) << q.output;
  }
  EXPECT_TRUE(RegQuery(kPluginKey + "\\Langs").exists);
  EXPECT_TRUE(RegQuery(kClassKey + "\\Implemented Categories\\" + SOMBREL_HOST_CATEGORY_ID).exists);

  // The stored text includes its terminator: the data is length + 1 bytes.
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_CLASSES_ROOT, ("CLSID\\" + kClsid).c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  EXPECT_EQ(::RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, sizeof(SOMBREL_DISPLAY_NAME));
  ::RegCloseKey(key);
}

TEST(Registration, UnregisterRemovesTheClassKeyOnly) {
  // Registering first makes the test independent of what earlier tests left in the registry, and
  // gives the plugin key something to survive.
  ASSERT_EQ(RegSvr32(""), 0);
  ASSERT_EQ(RegSvr32("/u"), 0);
  EXPECT_FALSE(RegQuery(kClassKey).exists);
  EXPECT_TRUE(RegQuery(kPluginKey, "/ve").exists);
  EXPECT_TRUE(RegQuery(kPluginKey + "\\Langs").exists);

  ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
  IUnknown* unknown = nullptr;
  // COM has to be initialized for this call, or it would fail for that reason instead of the
  // missing class. Nothing is created, so there is nothing to release.
  EXPECT_EQ(::CoCreateInstance(qel::CLSID_ShutdownButton, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&unknown)),
            REGDB_E_CLASSNOTREG);
  ::CoUninitialize();
}
