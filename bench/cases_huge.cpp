// A skin whose background is the largest a skin may have (four times the
// work area each way), with Graphite's buttons where the centred panel shows
// them on the screen: opening and closing the panel against one decode of
// that picture plus an empty dialog of its size; hovering across every
// button against as many repaints of a window of a button's size. And one
// whose 8192 x 8192 background is beyond that: refused from its header, it
// opens the built-in panel about as fast as no skin does.
#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "bench_runner.h"
#include "blit_window.h"
#include "cases.h"
#include "idle_owner.h"
#include "imaging/image.h"
#include "panel/run_panel.h"
#include "panel/skin.h"
#include "panel/skin_folders.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "ui/plugin_module.h"

using Microsoft::WRL::ComPtr;

namespace bench {
namespace {

constexpr int kRefusedSide = 8192;
const char* const kButtons[] = {"cancel.png", "hibernate.png", "logoff.png", "restart.png",
                                "standby.png", "switchuser.png", "turnoff.png"};

// Rows of a calm dark colour with a lighter line every 64 rows.
bool WriteBackground(const std::string& path, int width, int height) {
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  std::wstring wide(path.begin(), path.end());
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) ||
      FAILED(factory->CreateStream(&stream)) || FAILED(stream->InitializeFromFilename(wide.c_str(), GENERIC_WRITE)) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) ||
      FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(&frame, nullptr)) || FAILED(frame->Initialize(nullptr)) ||
      FAILED(frame->SetSize(width, height)) || FAILED(frame->SetPixelFormat(&format)))
    return false;
  const int rows = 64;
  std::vector<DWORD> band(static_cast<size_t>(width) * rows, 0xFF283038u);
  for (int x = 0; x < width; ++x) band[x] = 0xFF50607Cu;
  for (int y = 0; y < height; y += rows) {
    const int count = height - y < rows ? height - y : rows;
    if (FAILED(frame->WritePixels(count, width * 4, static_cast<UINT>(count) * width * 4,
                                  reinterpret_cast<BYTE*>(band.data()))))
      return false;
  }
  return SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

// The largest background a skin may have: four times the work area.
SIZE LargestBackground() {
  RECT area{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return SIZE{4 * (area.right - area.left), 4 * (area.bottom - area.top)};
}

// skins\<name>\ beside the module, removed again when the cases end.
class HugeSkin {
 public:
  HugeSkin(const char* name, SIZE side) : side_(side) {
    char folder[MAX_PATH];
    if (!sombrel::SkinsFolder(folder)) return;
    const std::string skins = folder;
    path_ = std::string(name) + "\\sombrelskin.ini";
    dir_ = skins + name + "\\";
    ::CreateDirectoryA(dir_.c_str(), nullptr);
    bool ok = WriteBackground(dir_ + "background.png", side.cx, side.cy);
    for (const char* file : kButtons) ok = ok && ::CopyFileA((skins + "Graphite\\" + file).c_str(), (dir_ + file).c_str(), FALSE);
    // Graphite's places, moved to where the centred panel is on the screen.
    RECT screen{};
    ::GetClientRect(::GetDesktopWindow(), &screen);
    const int dx = side.cx / 2 - (screen.right - screen.left) / 2 + 150;
    const int dy = side.cy / 2 - (screen.bottom - screen.top) / 2 + 150;
    struct Place {
      const char* key;
      const char* file;
      int x, y;
    } places[] = {{"LogOff", "logoff.png", 14, 46},       {"SwitchUser", "switchuser.png", 126, 46},
                  {"Restart", "restart.png", 238, 46},    {"StandBy", "standby.png", 14, 118},
                  {"Hibernate", "hibernate.png", 126, 118}, {"TurnOff", "turnoff.png", 238, 118},
                  {"Cancel", "cancel.png", 258, 197}};
    const std::string ini = dir_ + "sombrelskin.ini";
    ok = ok && ::WritePrivateProfileStringA("general", "Name", "Bench huge", ini.c_str()) &&
         ::WritePrivateProfileStringA("images", "BackGround", "background.png", ini.c_str());
    for (const Place& p : places) {
      const std::string point = std::to_string(p.x + dx) + "," + std::to_string(p.y + dy);
      ok = ok && ::WritePrivateProfileStringA("images", p.key, p.file, ini.c_str()) &&
           ::WritePrivateProfileStringA("points", p.key, point.c_str(), ini.c_str());
    }
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
    ok_ = ok;
  }
  ~HugeSkin() {
    if (dir_.empty()) return;
    ::DeleteFileA((dir_ + "sombrelskin.ini").c_str());
    ::DeleteFileA((dir_ + "background.png").c_str());
    for (const char* file : kButtons) ::DeleteFileA((dir_ + file).c_str());
    ::RemoveDirectoryA(dir_.c_str());
  }
  bool ok() const { return ok_; }
  SIZE side() const { return side_; }
  std::string background() const { return dir_ + "background.png"; }
  const char* skinPath() const { return path_.c_str(); }

 private:
  SIZE side_;
  std::string dir_;
  std::string path_;
  bool ok_ = false;
};

void OpenAndClose(IdleOwner& owner, const char* skinPath, std::function<void(HWND)> atIdle = {}) {
  owner.Arm(std::move(atIdle));
  sombrel::ActionChoice chosen;
  sombrel::RunPanel(owner.window(), sombrel::PluginModule(), sombrel::kActionFlags, skinPath, &chosen);
}

// A background beyond the bound opens the built-in panel: the refusal must
// cost next to nothing beside it (it once decoded and scaled for seconds).
void RefusedCase(IdleOwner& owner) {
  const char* name = "panel/open+close/8192px-background-refused";
  if (!Selected(name)) return;
  HugeSkin skin("BenchRefused", SIZE{kRefusedSide, kRefusedSide});
  sombrel::CSkin loaded;
  if (skin.ok()) loaded.Load(skin.skinPath());
  if (!skin.ok() || !loaded.isBuiltIn()) {
    Fail(name, "the 8192-pixel skin could not be written, or it was not refused");
    return;
  }
  Compare({name, "opening and closing the built-in panel", 1.5, 0, true},
          Timed([&] { OpenAndClose(owner, skin.skinPath()); }), Timed([&] { OpenAndClose(owner, nullptr); }));
}

}  // namespace

void RunHugeCases() {
  IdleOwner owner;
  RefusedCase(owner);
  const char* openName = "panel/open+close/largest-background";
  const char* hoverName = "panel/hover-across/largest-background";
  if (!Selected(openName) && !Selected(hoverName)) return;
  HugeSkin skin("BenchHuge", LargestBackground());
  sombrel::CImage probe(sombrel::kImageFormatPng);
  if (!skin.ok() || !probe.Load(skin.background().c_str()) || probe.GetWidth() != skin.side().cx) {
    Fail(openName, "the huge skin could not be written");
    Fail(hoverName, "the huge skin could not be written");
    return;
  }
  probe.Destroy();
  const std::vector<DWORD> empty = EmptyCopyOfTemplate(sombrel::PluginModule(), IDD_PANEL);
  Compare({openName, "one decode of the background + an empty dialog of its size", 1.5, 3, true},
          Timed([&] { OpenAndClose(owner, skin.skinPath()); }), Timed([&] {
            sombrel::CImage background(sombrel::kImageFormatPng);
            background.Load(skin.background().c_str());
            g_sink += background.GetWidth();
            background.Destroy();
            OpenEmptyDialog(owner, sombrel::PluginModule(), empty, skin.side());
          }));

  if (!Selected(hoverName)) return;
  bool ran = false;
  OpenAndClose(owner, skin.skinPath(), [&](HWND panel) {
    std::vector<HWND> buttons;
    for (HWND child = ::GetWindow(panel, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      buttons.push_back(child);
    RECT client{};
    HWND turnOff = ::GetDlgItem(panel, static_cast<int>(sombrel::kTurnOff));
    if (buttons.size() != 7 || !turnOff || !::GetClientRect(turnOff, &client)) return;
    ran = true;
    auto across = [&] {
      for (HWND button : buttons) {
        ::SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
        ::UpdateWindow(button);
        ::SendMessageA(button, WM_MOUSELEAVE, 0, 0);
        ::UpdateWindow(button);
      }
    };
    // On the screen, above the first button, as the buttons are.
    RECT first{};
    ::GetWindowRect(buttons.front(), &first);
    ::MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&first), 2);
    BlitWindow blit(panel, client.right, client.bottom, first.left, first.top - client.bottom - 4);
    Compare({hoverName, "14 repaints of a window of a button's size with one BitBlt", 2.0}, Timed(across),
            Timed([&] {
              for (int i = 0; i < 14; ++i) blit.Repaint();
            }));
  });
  if (!ran) Fail(hoverName, "the huge panel did not show its seven buttons");
}

}  // namespace bench
