// The resources of the built sombrel.dll, loaded as a data file: texts,
// pictures, the icon group and the dialog templates.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/dialog_driver.h"

using testing_support::ClassOf;
using testing_support::WindowText;

namespace {

class Resources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dll_ = ::LoadLibraryExA("sombrel.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(dll_, nullptr);
  }
  static void TearDownTestSuite() { ::FreeLibrary(dll_); }
  static std::vector<unsigned char> Bytes(LPCSTR name, LPCSTR type) {
    HRSRC r = ::FindResourceA(dll_, name, type);
    if (!r) return {};
    HGLOBAL g = ::LoadResource(dll_, r);
    auto* p = static_cast<const unsigned char*>(::LockResource(g));
    if (!p) return {};
    return std::vector<unsigned char>(p, p + ::SizeofResource(dll_, r));
  }
  static HMODULE dll_;
};
HMODULE Resources::dll_ = nullptr;

}  // namespace

TEST_F(Resources, StringsHaveTheirExactTexts) {
  struct Row {
    UINT id;
    const char* text;
  } rows[] = {
      {32795, "Turn Off"},
      {32796, "Restart"},
      {32797, "Stand by"},
      {32798, "Hibernate"},
      {32799, "Log off"},
      {111, "Switch User"},
      {1, "<b>Sombrel (T)</b><br><hr=100%><br>Ends your session and shuts down Windows so that you can safely turn "
          "off power."},
      {107, "<b>Restart computer (R)</b><br><hr=100%><br>Ends your session, shuts down Windows, and starts Windows "
            "again."},
      {108, "<b>Log off (L)</b><br><hr=100%><br>Ends your session, leaving the computer running on full power."},
      {109, "<b>Stand by (S)</b><br><hr=100%><br>Maintains your session, keeping the computer running on low power "
            "with data still in memory."},
      {110, "<b>Hibernate (H)</b><br><hr=100%><br>Saves your session to disk so that you can safely turn off power. "
            "Your session is restored the next time you start Windows."},
      {112, "<b>Switch User (W)</b><br><hr=100%><br>Lets another user log on while your programs and files remain "
            "open.<br>(You can also switch users by pressing the Windows logo key + L)"},
      {113, "Close this window"},
      {102, "Are you sure you want to log off?"},
      {103, "Are you sure you want to restart?"},
      {104, "Are you sure you want to shut down?"},
      {105, "Are you sure you want to stand by?"},
      {106, "Are you sure you want to hibernate?"},
      {114, "Are you sure you want to lock workstation?"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    char text[600] = "";
    ::LoadStringA(dll_, row.id, text, sizeof(text));
    EXPECT_STREQ(text, row.text);
  }
}

TEST_F(Resources, PicturesArePngsOfTheirSize) {
  struct Row {
    int id, width, height;
  } rows[] = {{1030, 192, 96}, {1031, 313, 198}, {1032, 187, 38}, {1033, 48, 40},
              {1035, 73, 63},  {1037, 48, 48},   {1038, 48, 48}};
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    auto png = Bytes(MAKEINTRESOURCEA(row.id), "PNG");
    ASSERT_GE(png.size(), 33u);
    EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
    auto be32 = [&](size_t at) {
      return static_cast<int>((png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]);
    };
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(be32(16), row.width);
    EXPECT_EQ(be32(20), row.height);
    EXPECT_EQ(png[25], 6) << "colour type RGBA: every picture carries alpha";
  }
}

TEST_F(Resources, ButtonIconGroupHasTwelveImages) {
  auto group = Bytes(MAKEINTRESOURCEA(1009), RT_GROUP_ICON);
  ASSERT_GE(group.size(), 6u);
  const int count = group[4] | (group[5] << 8);
  ASSERT_EQ(count, 12);
  ASSERT_EQ(group.size(), 6u + 14u * count);
  std::vector<std::pair<int, int>> found;  // (size, bits)
  for (int i = 0; i < count; ++i) {
    const unsigned char* e = &group[6 + 14 * i];
    found.push_back({e[0], e[6] | (e[7] << 8)});
    // Each listed image exists as an icon resource.
    int id = e[12] | (e[13] << 8);
    EXPECT_FALSE(Bytes(MAKEINTRESOURCEA(id), RT_ICON).empty()) << id;
  }
  for (int size : {48, 32, 24, 16}) {
    for (int bits : {4, 8, 32}) {
      EXPECT_NE(std::find(found.begin(), found.end(), std::make_pair(size, bits)), found.end())
          << size << " px at " << bits << " bits";
    }
  }
}

namespace {

struct ControlRow {
  int id;
  const char* cls;
  const char* text;  // nullptr: not checked
  DWORD style;       // compared under kStyleMask
  int x, y, w, h;
};

constexpr DWORD kStyleMask = WS_VISIBLE | WS_TABSTOP | WS_GROUP | 0xFFFF;

struct DialogRow {
  int id;
  const char* caption;
  int w, h;
  DWORD style;
  std::vector<ControlRow> controls;
};

INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

LRESULT CALLBACK StandInProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return ::DefWindowProcA(w, m, wp, lp); }

}  // namespace

TEST_F(Resources, DialogTemplatesCreateWithTheirControls) {
  // The settings template holds the hot-key control; a plain stand-in class
  // of that name lets the template create here.
  WNDCLASSA wc{};
  wc.lpfnWndProc = StandInProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = "QELHOTKEY_CLASS";
  ::RegisterClassA(&wc);

  const DWORD V = WS_VISIBLE, T = WS_TABSTOP, G = WS_GROUP;
  const DialogRow dialogs[] = {
      {1006,
       "Sombrel",
       318,
       161,
       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
       {
           {-1, "Static", "Skin:", V | G | SS_CENTERIMAGE, 7, 7, 29, 12},
           {1029, "ComboBox", nullptr, V | T | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 39, 7, 163, 0},
           {1017, "Button", "Get more skins...", V | T | BS_PUSHBUTTON, 208, 7, 103, 12},
           {-1, "Button", "Show in the select box", V | BS_GROUPBOX, 7, 24, 101, 82},
           {1011, "Button", "Log off", V | T | BS_AUTOCHECKBOX, 15, 36, 83, 9},
           {1007, "Button", "Turn off", V | T | BS_AUTOCHECKBOX, 15, 47, 83, 9},
           {1008, "Button", "Restart", V | T | BS_AUTOCHECKBOX, 15, 58, 83, 9},
           {1009, "Button", "Stand by", V | T | BS_AUTOCHECKBOX, 15, 69, 83, 9},
           {1010, "Button", "Hibernate", V | T | BS_AUTOCHECKBOX, 15, 80, 83, 9},
           {1012, "Button", "Switch User", V | T | BS_AUTOCHECKBOX, 15, 91, 83, 9},
           {1005, "Button", "Always to ask confirmation", V | T | BS_AUTOCHECKBOX, 7, 110, 107, 8},
           {-1, "Static", "Hot key:", V | G | SS_CENTERIMAGE, 7, 122, 29, 12},
           {1033, "QELHOTKEY_CLASS", "", V | T, 43, 122, 66, 12},
           {3, "Button", "About", V | T | BS_PUSHBUTTON, 7, 140, 50, 14},
           {1, "Button", "OK", V | T | BS_DEFPUSHBUTTON, 206, 140, 50, 14},
           {2, "Button", "Cancel", V | T | BS_PUSHBUTTON, 261, 140, 50, 14},
           {1030, "Static", "", SS_BLACKFRAME, 121, 24, 190, 110},
       }},
      {1007,
       "Exit Windows",
       229,
       68,
       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_MODALFRAME | DS_SETFONT,
       {
           {1, "Button", "Yes", V | T | BS_DEFPUSHBUTTON, 59, 47, 50, 14},
           {2, "Button", "No", V | T | BS_PUSHBUTTON, 120, 47, 50, 14},
           {1034, "Static", "", SS_BLACKRECT, 7, 7, 20, 20},
           {1008, "Static", "Static", V | G | SS_LEFT, 54, 7, 168, 23},
       }},
      {1010, "", 214, 97,
       WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_SYSMODAL | DS_SETFONT | DS_SETFOREGROUND | DS_CENTER, {}},
      {1036,
       "About",
       231,
       109,
       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS,
       {
           {1, "Button", "Close", V | T | BS_DEFPUSHBUTTON, 174, 88, 50, 14},
           {1031, "Static", "", SS_BLACKFRAME, 7, 7, 41, 36},
           {-1, "Static", "Sombrel", V | G | SS_LEFT, 54, 7, 70, 11},
           {1032, "Static", "", V | G | SS_LEFT, 127, 7, 58, 11},
           {-1, "Static", nullptr, V | G | SS_LEFT, 54, 18, 126, 11},
           {-1, "Static", nullptr, V | G | SS_LEFT, 54, 40, 170, 38},
       }},
  };

  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.id);
    auto tmpl = Bytes(MAKEINTRESOURCEA(d.id), RT_DIALOG);
    ASSERT_FALSE(tmpl.empty());
    const bool extended = tmpl.size() > 4 && tmpl[2] == 0xFF && tmpl[3] == 0xFF;
    DWORD style = 0;
    std::memcpy(&style, &tmpl[extended ? 12 : 0], 4);
    EXPECT_EQ(style, d.style | DS_SETFONT);
    EXPECT_EQ(extended, d.id == 1010) << "only the panel is a DIALOGEX";
    if (extended) {
      DWORD exStyle = 0;
      std::memcpy(&exStyle, &tmpl[8], 4);
      EXPECT_EQ(exStyle, static_cast<DWORD>(WS_EX_CONTROLPARENT));
    }

    HWND dialog = ::CreateDialogIndirectParamA(::GetModuleHandleA(nullptr),
                                               reinterpret_cast<LPCDLGTEMPLATEA>(tmpl.data()), nullptr, QuietProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowText(dialog), d.caption);
    RECT size = {0, 0, d.w, d.h};
    ::MapDialogRect(dialog, &size);
    RECT client{};
    ::GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);

    // Children in Z order are the template's (tab) order.
    std::vector<HWND> children;
    for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    ASSERT_EQ(children.size(), d.controls.size());
    for (size_t i = 0; i < children.size(); ++i) {
      const ControlRow& row = d.controls[i];
      SCOPED_TRACE(row.id);
      HWND c = children[i];
      EXPECT_EQ(static_cast<int>(static_cast<short>(::GetDlgCtrlID(c))), row.id);
      EXPECT_STRCASEEQ(ClassOf(c).c_str(), row.cls);
      if (row.text) {
        EXPECT_EQ(WindowText(c), row.text);
      }
      DWORD actual = static_cast<DWORD>(::GetWindowLongA(c, GWL_STYLE));
      EXPECT_TRUE(actual & WS_CHILD);
      // Buttons and statics keep their type bits; the combo box adds its own.
      EXPECT_EQ(actual & kStyleMask, row.style & kStyleMask) << std::hex << actual;
      // The dialog manager maps position and size separately.
      RECT units = {row.x, row.y, row.w, row.h};
      ::MapDialogRect(dialog, &units);
      RECT expected = {units.left, units.top, units.left + units.right, units.top + units.bottom};
      RECT r{};
      ::GetWindowRect(c, &r);
      ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
      EXPECT_EQ(r.left, expected.left);
      EXPECT_EQ(r.top, expected.top);
      EXPECT_EQ(r.right, expected.right);
      if (row.h) {  // a drop-down list sizes itself
        EXPECT_EQ(r.bottom, expected.bottom);
      }
    }
    ::DestroyWindow(dialog);
  }
}

TEST_F(Resources, VersionIsTheProjectVersion) {
  char path[MAX_PATH];
  ::GetModuleFileNameA(::GetModuleHandleA(nullptr), path, sizeof(path));
  std::string dll(path);
  dll = dll.substr(0, dll.find_last_of('\\') + 1) + "sombrel.dll";
  DWORD ignored = 0;
  DWORD size = ::GetFileVersionInfoSizeA(dll.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(::GetFileVersionInfoA(dll.c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO* info = nullptr;
  UINT len = 0;
  ASSERT_TRUE(::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &len));
  EXPECT_EQ(info->dwFileVersionMS, static_cast<DWORD>((SOMBREL_VERSION_MAJOR << 16) | SOMBREL_VERSION_MINOR));
  EXPECT_EQ(info->dwFileVersionLS, static_cast<DWORD>((SOMBREL_VERSION_PATCH << 16) | SOMBREL_VERSION_TWEAK));
  char* product = nullptr;
  ASSERT_TRUE(::VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\ProductName",
                               reinterpret_cast<void**>(&product), &len));
  EXPECT_STREQ(product, "Sombrel");
}
