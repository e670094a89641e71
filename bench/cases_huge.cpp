// A skin whose background is 8192 x 8192 pixels, with Graphite's buttons
// where the centred panel shows them on the screen: opening and closing the
// panel against one decode of that picture plus an empty dialog of its
// size; hovering across every button against as many repaints of a window
// of a button's size.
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
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "ui/plugin_module.h"

using Microsoft::WRL::ComPtr;

namespace bench {
namespace {

constexpr int kSide = 8192;
const char* const kButtons[] = {"cancel.png", "hibernate.png", "logoff.png", "restart.png",
                                "standby.png", "switchuser.png", "turnoff.png"};

// Rows of a calm dark colour with a lighter line every 64 rows.
bool WriteBackground(const std::string& path) {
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
      FAILED(frame->SetSize(kSide, kSide)) || FAILED(frame->SetPixelFormat(&format)))
    return false;
  const int rows = 64;
  std::vector<DWORD> band(static_cast<size_t>(kSide) * rows, 0xFF283038u);
  for (int x = 0; x < kSide; ++x) band[x] = 0xFF50607Cu;
  for (int y = 0; y < kSide; y += rows) {
    if (FAILED(frame->WritePixels(rows, kSide * 4, static_cast<UINT>(band.size() * 4),
                                  reinterpret_cast<BYTE*>(band.data()))))
      return false;
  }
  return SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

// skins\BenchHuge\ beside the module, removed again when the cases end.
class HugeSkin {
 public:
  HugeSkin() {
    char folder[MAX_PATH];
    if (!sombrel::SkinsFolder(folder)) return;
    const std::string skins = folder;
    dir_ = skins + "BenchHuge\\";
    ::CreateDirectoryA(dir_.c_str(), nullptr);
    bool ok = WriteBackground(dir_ + "background.png");
    for (const char* file : kButtons) ok = ok && ::CopyFileA((skins + "Graphite\\" + file).c_str(), (dir_ + file).c_str(), FALSE);
    // Graphite's places, moved to where the centred panel is on the screen.
    RECT screen{};
    ::GetClientRect(::GetDesktopWindow(), &screen);
    const int dx = kSide / 2 - (screen.right - screen.left) / 2 + 150;
    const int dy = kSide / 2 - (screen.bottom - screen.top) / 2 + 150;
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
  std::string background() const { return dir_ + "background.png"; }

 private:
  std::string dir_;
  bool ok_ = false;
};

constexpr char kSkinPath[] = "BenchHuge\\sombrelskin.ini";

void OpenAndClose(IdleOwner& owner, std::function<void(HWND)> atIdle = {}) {
  owner.Arm(std::move(atIdle));
  sombrel::ActionChoice chosen;
  sombrel::RunPanel(owner.window(), sombrel::PluginModule(), sombrel::kActionFlags, kSkinPath, &chosen);
}

}  // namespace

void RunHugeCases() {
  const char* openName = "panel/open+close/8192px-background";
  const char* hoverName = "panel/hover-across/8192px-background";
  if (!Selected(openName) && !Selected(hoverName)) return;
  HugeSkin skin;
  sombrel::CImage probe(sombrel::kImageFormatPng);
  if (!skin.ok() || !probe.Load(skin.background().c_str()) || probe.GetWidth() != kSide) {
    Fail(openName, "the huge skin could not be written");
    Fail(hoverName, "the huge skin could not be written");
    return;
  }
  probe.Destroy();
  IdleOwner owner;
  const std::vector<DWORD> empty = EmptyCopyOfTemplate(IDD_PANEL);
  Compare({openName, "one decode of the background + an empty dialog of its size", 1.5, 3, true},
          Timed([&] { OpenAndClose(owner); }), Timed([&] {
            sombrel::CImage background(sombrel::kImageFormatPng);
            background.Load(skin.background().c_str());
            g_sink += background.GetWidth();
            background.Destroy();
            OpenEmptyDialog(owner, empty, SIZE{kSide, kSide});
          }));

  if (!Selected(hoverName)) return;
  bool ran = false;
  OpenAndClose(owner, [&](HWND panel) {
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
