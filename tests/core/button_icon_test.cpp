// The button's picture: built-in icon at the host's size, kept until the
// size or the location changes; a PNG picture when the location names one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/extract_icon.h"
#include "core/shutdown_btn.h"
#include "support/device_names.h"
#include "support/host_double.h"
#include "support/memory_stream.h"
#include "support/process.h"
#include "support/screen.h"
#include "ui/plugin_module.h"

using sombrel::CShutdownBtn;
using testing_support::Canvas;
using testing_support::HostDouble;
using testing_support::Near;
using testing_support::Pixels;

namespace {

struct ButtonRef {
  CShutdownBtn* p = new CShutdownBtn();
  ~ButtonRef() { p->Release(); }
  CShutdownBtn* operator->() const { return p; }
};

int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!::GetIconInfo(icon, &info)) return 0;
  BITMAP bm{};
  ::GetObjectA(info.hbmMask, sizeof(bm), &bm);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  return bm.bmWidth;
}

std::string TempFile(const char* name) {
  char dir[MAX_PATH];
  ::GetTempPathA(sizeof(dir), dir);
  return std::string(dir) + name;
}

// A solid PNG picture written through WIC.
std::string WritePng(const char* name, COLORREF color, int size = 8) {
  Pixels p;
  p.width = p.height = size;
  p.bgra.assign(size * size, 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color));
  std::string path = TempFile(name);
  EXPECT_TRUE(testing_support::SavePng(p, path));
  return path;
}

}  // namespace

TEST(ButtonIcon, BuiltInIconAtEverySizeAndKeptUntilTheSizeChanges) {
  ButtonRef b;
  for (int size : {16, 24, 32, 48, 20}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(b->GetIconOfSize(size));
    EXPECT_EQ(b->hostIconSize(), size);
  }
  ASSERT_TRUE(b->GetIconOfSize(24));
  HICON first = b->GetHostIcon();  // no host: the held icon unchanged
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(IconWidth(first), 24);
  ASSERT_TRUE(b->GetIconOfSize(24));
  EXPECT_EQ(b->GetHostIcon(), first);
  ASSERT_TRUE(b->GetIconOfSize(16));
  EXPECT_EQ(IconWidth(b->GetHostIcon()), 16);

  HICON large = b->GetLargeIcon();
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(IconWidth(large), 32);
  EXPECT_EQ(b->GetLargeIcon(), large);
}

TEST(ButtonIcon, HostIconFollowsTheHostSize) {
  HostDouble host;
  host.iconSize = 48;
  ButtonRef b;
  b->SetHost(&host);
  qel::ButtonInfo info{};
  info.flags = qel::kInfoIcon;
  b->GetInfo(&info);
  ASSERT_NE(info.icon, nullptr);
  EXPECT_EQ(IconWidth(info.icon), 48);
  EXPECT_EQ(host.calls.front().args, std::vector<DWORD>{32}) << "metrics record size";
}

TEST(ButtonIcon, PaintDrawsAtTheHostOriginAndSize) {
  HostDouble host;
  host.iconSize = 16;
  host.drawOrigin = {10, 4};
  ButtonRef b;
  b->SetHost(&host);
  Canvas canvas(64, 64, RGB(0, 0, 255));
  POINT origin = {3, 2};
  EXPECT_EQ(b->Paint(canvas.dc(), &origin, 0), S_OK);
  // Outside the 16 x 16 square at (13, 6) the ground is untouched.
  EXPECT_EQ(canvas.At(12, 14), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(29, 14), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(20, 5), RGB(0, 0, 255));
  // Inside, the icon covers the blue somewhere along its middle row.
  bool covered = false;
  for (int x = 13; x < 29; ++x) covered |= canvas.At(x, 14) != RGB(0, 0, 255);
  EXPECT_TRUE(covered);
}

TEST(ButtonIcon, PngLocationIsDrawnWithAlphaAndMarksTheLargeIcon) {
  std::string path = WritePng("sombrel_icon_test.PNG", RGB(0, 200, 0));
  HostDouble host;
  host.iconSize = 16;
  ButtonRef b;
  b->SetHost(&host);
  b->SetIcon(path.c_str());
  // Until a paint loads it, the large icon is an ordinary icon.
  EXPECT_NE(b->GetLargeIcon(), CShutdownBtn::PngMarker());
  b->SetIcon(path.c_str());  // drops the icon made meanwhile
  Canvas canvas(32, 32, RGB(255, 255, 255));
  POINT origin = {0, 0};
  b->Paint(canvas.dc(), &origin, 0);
  EXPECT_TRUE(Near(canvas.At(8, 8), RGB(0, 200, 0), 2));
  EXPECT_EQ(canvas.At(20, 8), RGB(255, 255, 255));
  EXPECT_EQ(b->GetLargeIcon(), CShutdownBtn::PngMarker());
  HICON fromProperty = nullptr;
  EXPECT_EQ(b->GetProperty(23, 0, &fromProperty), S_OK);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(fromProperty), 0xFFFFFFFFull);

  // Property 29 draws the held picture at 32 x 32.
  Canvas other(48, 48, RGB(255, 255, 255));
  qel::PngPaintRequest request = {other.dc(), 8, 8};
  EXPECT_EQ(b->GetProperty(29, 0, &request), S_OK);
  EXPECT_TRUE(Near(other.At(39, 39), RGB(0, 200, 0), 2));
  EXPECT_EQ(other.At(41, 41), RGB(255, 255, 255));
  ::DeleteFileA(path.c_str());
}

TEST(ButtonIcon, UnreadablePngFallsBackToTheBuiltInIcon) {
  struct Case {
    const char* name;
    std::string location;
  } cases[] = {
      {"missing file", TempFile("sombrel_no_such_picture.png")},
      {"index after the PNG path", WritePng("sombrel_indexed.png", RGB(0, 200, 0)) + ",0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonRef b;
    b->SetIcon(c.location.c_str());
    EXPECT_FALSE(b->LoadPngIcon());
    ASSERT_TRUE(b->GetIconOfSize(32));
    EXPECT_EQ(IconWidth(b->GetHostIcon()), 32);
    EXPECT_NE(b->GetLargeIcon(), CShutdownBtn::PngMarker());
    // Property 29 loads nothing itself.
    Canvas canvas(48, 48, RGB(1, 2, 3));
    qel::PngPaintRequest request = {canvas.dc(), 0, 0};
    b->GetProperty(29, 0, &request);
    EXPECT_EQ(canvas.At(16, 16), RGB(1, 2, 3));
  }
}

// ---------------------------------------------------------------- extraction

namespace {

constexpr COLORREF kRed = RGB(220, 30, 30), kGreen = RGB(30, 200, 30), kBlue = RGB(30, 30, 220),
                   kYellow = RGB(230, 210, 20);

std::string Beside(const char* name) { return testing_support::BesideExe(name); }

// The colour in the middle of an icon drawn on white.
COLORREF IconColour(HICON icon, int size) {
  Canvas canvas(size, size, RGB(255, 255, 255));
  ::DrawIconEx(canvas.dc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  return canvas.At(size / 2, size / 2);
}

const char kShellIcons[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Icons";

void SetShellOverride(const char* name, const std::string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kShellIcons, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
  ::RegCloseKey(key);
}

}  // namespace

TEST(ExtractIcon, GroupsByPositionOrByIdentifier) {
  const std::string library = Beside("icon_library.dll");
  struct Case {
    const char* name;
    std::string file;
    int index;
    COLORREF colour;
  } cases[] = {
      {"first group", library, 0, kRed},
      {"index 2 is the third group, 102", library, 2, kBlue},
      {"a negative index names the identifier", library, -200, kYellow},
      {"a plain icon file", Beside("icon_red.ico"), 0, kRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HICON icon = sombrel::ExtractIconOfSize(c.file.c_str(), c.index, 16);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(Near(IconColour(icon, 16), c.colour, 4));
    ::DestroyIcon(icon);
  }
  EXPECT_EQ(sombrel::ExtractIconOfSize(Beside("no_such_library.dll").c_str(), 0, 16), nullptr);
  EXPECT_EQ(sombrel::ExtractIconOfSize(library.c_str(), 7, 16), nullptr);
}

TEST(ExtractIcon, ShellIconOverrides) {
  const std::string library = Beside("icon_library.dll");
  SetShellOverride("3", library + ",-101");
  SetShellOverride("-4", library + ",2");
  SetShellOverride("5", Beside("no_such_library.dll") + ",0");

  // Whatever the folder, the shell's library takes the override with its index.
  HICON three = sombrel::ExtractIconOfSize("C:\\somewhere\\SHELL32.dll", 3, 16);
  ASSERT_NE(three, nullptr);
  EXPECT_TRUE(Near(IconColour(three, 16), kGreen, 4));
  ::DestroyIcon(three);
  HICON minusFour = sombrel::ExtractIconOfSize("C:\\windows\\system32\\shell32.dll", -4, 16);
  ASSERT_NE(minusFour, nullptr);
  EXPECT_TRUE(Near(IconColour(minusFour, 16), kBlue, 4));
  ::DestroyIcon(minusFour);
  // An override naming a missing file is ignored: the shell's own icon comes.
  // (Without that check the missing file would give no icon at all.)
  HICON five = sombrel::ExtractIconOfSize("C:\\windows\\system32\\shell32.dll", 5, 16);
  EXPECT_NE(five, nullptr);
  if (five) {
    EXPECT_FALSE(Near(IconColour(five, 16), kGreen, 4));
    ::DestroyIcon(five);
  }

  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kShellIcons, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
    for (const char* name : {"3", "-4", "5"}) ::RegDeleteValueA(key, name);
    ::RegCloseKey(key);
  }
}

TEST(ExtractIcon, TheButtonPaintsTheLocationsIconAtTheHostSize) {
  HostDouble host;
  host.iconSize = 16;
  ButtonRef b;
  b->SetHost(&host);
  b->SetIcon((Beside("icon_library.dll") + ",2").c_str());
  Canvas canvas(16, 16, RGB(255, 255, 255));
  POINT origin = {0, 0};
  b->Paint(canvas.dc(), &origin, 0);
  EXPECT_TRUE(Near(canvas.At(8, 8), kBlue, 4));
  // The large icon comes from the same location.
  HICON large = b->GetLargeIcon();
  ASSERT_NE(large, nullptr);
  EXPECT_NE(large, CShutdownBtn::PngMarker());
}

namespace {

// Still a live icon handle: not destroyed behind the holder's back.
bool Alive(HICON icon) {
  ICONINFO info{};
  if (!::GetIconInfo(icon, &info)) return false;
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  return true;
}

std::string Folder(std::string path) { return path.substr(0, path.find_last_of('\\')); }

}  // namespace

TEST(ButtonIcon, LocationsWithEnvironmentVariablesGiveBothIcons) {
  ::SetEnvironmentVariableA("SOMBREL_ICON_DIR", Folder(Beside("icon_library.dll")).c_str());
  HostDouble host;
  host.iconSize = 16;
  ButtonRef b;
  b->SetHost(&host);
  b->SetIcon("%SOMBREL_ICON_DIR%\\icon_library.dll,2");
  ASSERT_TRUE(b->GetIconOfSize(16));
  EXPECT_TRUE(Near(IconColour(b->GetHostIcon(), 16), kBlue, 4));
  HICON large = b->GetLargeIcon();
  ASSERT_NE(large, nullptr);
  EXPECT_NE(large, b->GetHostIcon());
  EXPECT_EQ(IconWidth(large), 32);
  EXPECT_TRUE(Near(IconColour(large, 32), kBlue, 4));
  ::SetEnvironmentVariableA("SOMBREL_ICON_DIR", nullptr);
}

TEST(ButtonIcon, TheLargeIconOutlivesChangesOfTheHostSize) {
  // Locations the large icon's extraction cannot read: it still gets an icon
  // of its own, not the host-size one that the next size change destroys.
  const std::string cases[] = {
      Beside("no_such_library.dll") + ",0",
      Beside("icon_library.dll") + ",7",
  };
  for (const auto& location : cases) {
    SCOPED_TRACE(location);
    HostDouble host;
    host.iconSize = 24;
    ButtonRef b;
    b->SetHost(&host);
    b->SetIcon(location.c_str());
    HICON large = nullptr;
    ASSERT_EQ(b->GetProperty(23, 0, &large), S_OK);
    ASSERT_NE(large, nullptr);
    for (int size : {16, 48, 32}) {
      host.iconSize = size;
      ASSERT_TRUE(b->GetIconOfSize(size));
      qel::ButtonInfo info{};
      info.flags = qel::kInfoIcon;
      b->GetInfo(&info);
      EXPECT_TRUE(Alive(large)) << "after a change to " << size;
      EXPECT_NE(info.icon, large);
    }
    EXPECT_EQ(b->GetLargeIcon(), large);
    EXPECT_EQ(IconWidth(large), 32);
  }
}

TEST(ButtonIcon, TheDefaultLocationAndTheOlderIndexTwoShowTheBuiltInIcon) {
  char module[MAX_PATH];
  ::GetModuleFileNameA(sombrel::PluginModule(), module, sizeof(module));
  ButtonRef builtIn;
  ASSERT_TRUE(builtIn->GetIconOfSize(32));
  const COLORREF expected = IconColour(builtIn->GetHostIcon(), 32);
  const COLORREF expectedLarge = IconColour(builtIn->GetLargeIcon(), 32);

  char defaultLocation[260];
  builtIn->GetDefaultIcon(defaultLocation);
  for (const std::string& location : {std::string(defaultLocation), std::string(module) + ",2",
                                      std::string(module) + ",0"}) {
    SCOPED_TRACE(location);
    ButtonRef b;
    b->SetIcon(location.c_str());
    ASSERT_TRUE(b->GetIconOfSize(32));
    EXPECT_EQ(IconColour(b->GetHostIcon(), 32), expected);
    HICON large = b->GetLargeIcon();
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(IconWidth(large), 32);
    EXPECT_EQ(IconColour(large, 32), expectedLarge);
    char shown[260];
    b->GetDefaultIcon(shown);
    EXPECT_EQ(location, shown) << "the stored location is kept as it is";
  }
}

// A location naming a device or a pipe opens as a file would, and a read of
// it never returns: the host's Paint and its large-icon question must still
// come back, with the built-in icon.
TEST(ButtonIcon, ADeviceOrPipeAsTheLocationGivesTheBuiltInIconWithoutWaiting) {
  ButtonRef builtIn;
  ASSERT_TRUE(builtIn->GetIconOfSize(16));
  const COLORREF expected = IconColour(builtIn->GetHostIcon(), 16);
  testing_support::SilentPipe pipe;
  ASSERT_TRUE(pipe.ready());
  std::vector<std::string> locations = testing_support::DeviceNames(pipe, ".png");
  for (const std::string& name : testing_support::DeviceNames(pipe, ".ico")) locations.push_back(name + ",0");
  for (const std::string& location : locations) {
    SCOPED_TRACE(location);
    auto painted = std::make_shared<COLORREF>(CLR_INVALID);
    auto large = std::make_shared<bool>(false);
    ASSERT_TRUE(testing_support::FinishesWithin(10000, [location, painted, large] {
      HostDouble host;
      host.iconSize = 16;
      ButtonRef b;
      b->SetHost(&host);
      b->SetIcon(location.c_str());
      Canvas canvas(16, 16, RGB(255, 255, 255));
      POINT origin = {0, 0};
      b->Paint(canvas.dc(), &origin, 0);
      *painted = canvas.At(8, 8);
      HICON icon = nullptr;
      *large = b->GetProperty(23, 0, &icon) == S_OK && icon && icon != CShutdownBtn::PngMarker();
    })) << "the button waits on the device";
    EXPECT_EQ(*painted, expected);
    EXPECT_TRUE(*large);
  }
}

namespace {

// A settings stream of that version: actions, last action, and for version
// 2 and later the icon location (and for 3 an empty skin and no hot key).
IStream* SettingsStream(DWORD version, const std::string& location) {
  std::vector<unsigned char> bytes;
  testing_support::PutU32(bytes, version);
  testing_support::PutU32(bytes, 0x1F);
  testing_support::PutU32(bytes, 0x02);
  if (version >= 2) testing_support::PutText(bytes, location.c_str(), 260);
  if (version >= 3) {
    testing_support::PutText(bytes, "", 260);
    testing_support::PutU16(bytes, 0);
  }
  return testing_support::MemoryStream(bytes);
}

}  // namespace

// The host paints, or asks for the large icon, and then hands the button its
// stored settings: what they name is what the next paint and the next
// question show, from one icon file to another and back to the built-in one.
TEST(ButtonIcon, NewSettingsThatChangeTheLocationRebuildEachPicture) {
  const std::string red = Beside("icon_red.ico");
  const std::string blue = Beside("icon_library.dll") + ",2";
  const std::string greenPng = WritePng("sombrel_settings_green.png", kGreen, 16);
  ButtonRef builtIn;
  ASSERT_TRUE(builtIn->GetIconOfSize(16));
  const COLORREF builtInColour = IconColour(builtIn->GetHostIcon(), 16);
  const COLORREF builtInLarge = IconColour(builtIn->GetLargeIcon(), 32);

  struct Step {
    const char* name;
    DWORD version;
    std::string location;
    COLORREF painted, large;
  } steps[] = {
      {"an icon file", 3, red, kRed, kRed},
      {"another icon file", 3, blue, kBlue, kBlue},
      {"a PNG picture", 3, greenPng, kGreen, CLR_INVALID},
      {"the same file again", 2, blue, kBlue, kBlue},
      {"a version-1 stream clears the location", 1, "", builtInColour, builtInLarge},
      {"back to an icon file", 3, red, kRed, kRed},
      {"an empty location", 3, "", builtInColour, builtInLarge},
  };
  HostDouble host;
  host.iconSize = 16;
  ButtonRef b;
  b->SetHost(&host);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Both pictures made before the settings arrive.
    Canvas before(16, 16, RGB(255, 255, 255));
    POINT origin = {0, 0};
    b->Paint(before.dc(), &origin, 0);
    HICON icon = nullptr;
    b->GetProperty(23, 0, &icon);

    IStream* stream = SettingsStream(step.version, step.location);
    ASSERT_EQ(b->LoadSettings(stream), S_OK);
    stream->Release();
    Canvas after(16, 16, RGB(255, 255, 255));
    b->Paint(after.dc(), &origin, 0);
    EXPECT_TRUE(Near(after.At(8, 8), step.painted, 4));
    HICON large = nullptr;
    ASSERT_EQ(b->GetProperty(23, 0, &large), S_OK);
    if (step.large == CLR_INVALID) {
      EXPECT_EQ(large, CShutdownBtn::PngMarker());
    } else {
      ASSERT_NE(large, CShutdownBtn::PngMarker());
      EXPECT_TRUE(Near(IconColour(large, 32), step.large, 4));
    }
  }
  ::DeleteFileA(greenPng.c_str());
}
