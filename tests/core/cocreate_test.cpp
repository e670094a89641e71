// Creation by class id, as a host that knows only the registry does it,
// from an executable that never loads the DLL by name.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "qel/qel_button.h"
#include "support/process.h"

using testing_support::BesideExe;
using testing_support::RunProcess;

TEST(CoCreate, FindsTheButtonAfterRegsvr32) {
  ASSERT_EQ(RunProcess("regsvr32 /s \"" + BesideExe("sombrel.dll") + "\"").exitCode, 0);
  ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
  qel::IQelButton* button = nullptr;
  ASSERT_EQ(::CoCreateInstance(qel::CLSID_ShutdownButton, nullptr, CLSCTX_INPROC_SERVER, qel::IID_IQelButton,
                               reinterpret_cast<void**>(&button)),
            S_OK);
  ASSERT_NE(button, nullptr);
  // It is our button: property 1 answers 1, an unlisted one S_FALSE.
  DWORD value = 0;
  EXPECT_EQ(button->GetProperty(1, 0, &value), S_OK);
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(button->GetProperty(3, 0, &value), S_FALSE);
  button->Release();
  ::CoFreeUnusedLibraries();
  ::CoUninitialize();
}

