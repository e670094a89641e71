// The about box: the version of the plug-in's own file without trailing
// zero parts, and the picture where the hidden marker is.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "settings/about_dlg.h"
#include "support/dialog_driver.h"
#include "support/process.h"
#include "support/screen.h"
#include "ui/module_version.h"
#include "ui/plugin_module.h"

using sombrel::CAboutDlg;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;

TEST(AboutVersion, TrailingZeroPartsAreDropped) {
  struct Case {
    WORD a, b, c, d;
    const char* text;
  } cases[] = {
      {2, 6, 0, 0, "v2.6"},   {3, 0, 0, 0, "v3"},           {1, 0, 0, 5, "v1.0.0.5"},
      {2, 0, 0, 1, "v2.0.0.1"}, {0, 0, 0, 0, "v0.0.0.0"},   {0, 0, 7, 0, "v0.0.7"},
      {65535, 65535, 65535, 65535, "v65535.65535.65535.65535"},
  };
  for (const auto& c : cases) {
    char text[48];
    // MAKELONG takes the low word first, so b comes before a: version 2.6 is passed as 0x00020006.
    CAboutDlg::FormatVersion(MAKELONG(c.b, c.a), MAKELONG(c.d, c.c), text, sizeof(text));
    EXPECT_STREQ(text, c.text);
  }
  // A short buffer is cut, never overrun.
  char small[4] = {'x', 'x', 'x', 'x'};
  // The size given is 3 for an array of 4, which leaves room for 'v', '2' and the terminator out
  // of "v2.6".
  CAboutDlg::FormatVersion(MAKELONG(6, 2), 0, small, 3);
  EXPECT_STREQ(small, "v2");
}

// The expected text comes from the module's own version resource, so a new version number needs no
// change here.
TEST(AboutDialog, ShowsThePluginVersionAndPicture) {
  DWORD ms = 0, ls = 0;
  sombrel::ModuleFileVersion(sombrel::PluginModule(), &ms, &ls);
  char expected[48];
  CAboutDlg::FormatVersion(ms, ls, expected, sizeof(expected));
  EXPECT_NE(ms, 0u) << "the plug-in's file carries the project version";

  std::string shown;
  COLORREF redPart = CLR_INVALID, whiteGlyph = CLR_INVALID;
  CAboutDlg about;
  // DoModal blocks until the box closes, so everything is read in this callback. Returning false
  // asks to be called again, here until the box exists.
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    ::UpdateWindow(d);
    shown = testing_support::ControlText(d, 1032);
    RECT marker{};
    ::GetWindowRect(::GetDlgItem(d, 1031), &marker);
    // The capture covers just the marker's rectangle, so the points below count from its top left
    // corner.
    testing_support::Pixels screen = testing_support::CaptureScreen(marker);
    // Inside the red square but clear of the glyph, and on the glyph's stem.
    redPart = screen.At(6, 30);
    whiteGlyph = screen.At(24, 12);
    ::CreateDirectoryA("..\\screens", nullptr);
    testing_support::SavePng(testing_support::CaptureWindow(d), "..\\screens\\about.png");
    testing_support::PressKey(d, VK_ESCAPE);
    return true;
  });
  // Escape arrives as IDCANCEL, which is 2.
  EXPECT_EQ(about.DoModal(nullptr, sombrel::PluginModule()), 2);
  EXPECT_EQ(shown, expected);
  EXPECT_GT(GetRValue(redPart), 150);
  EXPECT_LT(GetGValue(redPart), 110);
  EXPECT_GT(GetGValue(whiteGlyph), 200);
  EXPECT_GT(GetBValue(whiteGlyph), 200);
}

// A host may offer a language module, whose about box template is then the
// one shown; the version is still the plug-in's own, not the module's.
TEST(AboutDialog, AModulesTemplateShowsThePluginsVersion) {
  DWORD ms = 0, ls = 0;
  ASSERT_TRUE(sombrel::ModuleFileVersion(sombrel::PluginModule(), &ms, &ls));
  char expected[48];
  CAboutDlg::FormatVersion(ms, ls, expected, sizeof(expected));
  int modules = 0;
  WIN32_FIND_DATAA found{};
  HANDLE find = ::FindFirstFileA(testing_support::BesideExe("sombrel_*.dll").c_str(), &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE) << "no language module beside the test";
  do {
    SCOPED_TRACE(found.cFileName);
    HMODULE module = ::LoadLibraryA(testing_support::BesideExe(found.cFileName).c_str());
    ASSERT_NE(module, nullptr);
    std::string shown;
    CAboutDlg about;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      shown = testing_support::ControlText(d, 1032);
      testing_support::PressKey(d, VK_ESCAPE);
      return true;
    });
    EXPECT_EQ(about.DoModal(nullptr, module), 2);
    EXPECT_EQ(shown, expected);
    ::FreeLibrary(module);
    ++modules;
  } while (::FindNextFileA(find, &found));
  ::FindClose(find);
  EXPECT_GT(modules, 0);
}
