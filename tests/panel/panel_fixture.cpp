/*
 * Builds the surroundings a panel test needs: pictures in memory, a skin folder on disk, and a
 * parent window that logs messages. Bands starts from Solid and paints over it, and WritePng puts
 * such a picture into the folder. TempSkin notes each file it managed to write, and its destructor
 * deletes by that list. RecordingParent hands its own address to the window it creates, so the
 * static Proc can find the object and fill its log.
 */
#include "panel/panel_fixture.h"

#include <cstdio>

#include "ui/plugin_module.h"
#include "ui/window_class.h"

namespace panel_test {

std::string PluginFolder() {
  char path[MAX_PATH] = "";
  DWORD length = ::GetModuleFileNameA(sombrel::PluginModule(), path, MAX_PATH);
  // A failed call returns length 0 and leaves folder empty; find_last_of then gives npos, npos + 1
  // wraps to 0, and the result is an empty string.
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

testing_support::Pixels Solid(int width, int height, uint32_t argb) {
  testing_support::Pixels p;
  p.width = width;
  p.height = height;
  p.bgra.assign(static_cast<size_t>(width) * height, argb);
  return p;
}

testing_support::Pixels Bands(int width, int height, const std::vector<Band>& bands) {
  testing_support::Pixels p = Solid(width, height, 0);
  for (const Band& band : bands) {
    // Rows past the height are clipped, but from must not be negative. Where bands overlap, the
    // later one wins.
    for (int y = band.from; y < band.to && y < height; ++y)
      for (int x = 0; x < width; ++x) p.bgra[static_cast<size_t>(y) * width + x] = band.argb;
  }
  return p;
}

TempSkin::TempSkin(const std::string& name) {
  static int counter = 0;
  char unique[64];
  // The process id separates test runs going on at once, the counter separates objects within one
  // run.
  std::snprintf(unique, sizeof(unique), "PanelTest_%lu_%d_", ::GetCurrentProcessId(), ++counter);
  folder_ = unique + name;
  // The skins folder may be shipped there already; only ours is removed.
  ::CreateDirectoryA((PluginFolder() + "skins").c_str(), nullptr);
  ::CreateDirectoryA(folderPath().c_str(), nullptr);
}

TempSkin::~TempSkin() {
  // RemoveDirectoryA removes only an empty folder, so the files must go first.
  for (const std::string& file : files_) ::DeleteFileA((folderPath() + file).c_str());
  ::RemoveDirectoryA(folderPath().c_str());
}

std::string TempSkin::folderPath() const { return PluginFolder() + "skins\\" + folder_ + "\\"; }

void TempSkin::WriteFile(const std::string& fileName, const std::string& bytes) {
  HANDLE file = ::CreateFileA((folderPath() + fileName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  // A failure is silent here: the name stays off the list and the test finds no file.
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
  files_.push_back(fileName);
}

void TempSkin::WritePng(const std::string& fileName, const testing_support::Pixels& pixels) {
  if (testing_support::SavePng(pixels, folderPath() + fileName)) files_.push_back(fileName);
}

RecordingParent::RecordingParent(int x, int y, int width, int height) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &RecordingParent::Proc;
  wc.hInstance = sombrel::PluginModule();
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "PanelTestParent";
  sombrel::RegisterWindowClassOnce(wc);
  window_ = ::CreateWindowExA(WS_EX_TOPMOST, "PanelTestParent", "", WS_POPUP | WS_VISIBLE, x, y, width, height,
                              nullptr, nullptr, sombrel::PluginModule(), this);
  ::UpdateWindow(window_);
}

RecordingParent::~RecordingParent() {
  if (::IsWindow(window_)) ::DestroyWindow(window_);
}

LRESULT CALLBACK RecordingParent::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before WM_NCCREATE find no pointer and fall through to DefWindowProcA.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<RecordingParent*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self && message == WM_PARENTNOTIFY && self->onParentNotify) self->onParentNotify(wParam, lParam);
  if (self && (message == WM_COMMAND || message == WM_KEYDOWN || message == WM_KEYUP)) {
    // Recorded before the callback runs, so onCommand finds its own message last in received.
    self->received.push_back({message, wParam, lParam});
    if (message == WM_COMMAND && self->onCommand) self->onCommand(wParam, lParam);
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace panel_test
