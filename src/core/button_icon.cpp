// The button's picture: the built-in icon, an icon from a file at the host's
// exact size, or a PNG picture. Extraction touches the registry, the file
// system and whole library files, so results are kept until the size or the
// location changes.
#include <windows.h>
#include <shlwapi.h>

#include <new>

#include "extract_icon.h"
#include "shutdown_btn.h"
#include "res/resource.h"
#include "ui/plugin_module.h"
#include "ui/text.h"

namespace sombrel {
namespace {

bool IsPngLocation(const char* location) {
  return location[0] && lstrcmpiA(::PathFindExtensionA(location), ".png") == 0;
}

HICON BuiltInIcon(int size) {
  return static_cast<HICON>(
      ::LoadImageA(PluginModule(), MAKEINTRESOURCEA(IDI_BUTTON), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// The location split into its file, environment variables expanded, and
// its index.
int SplitLocation(const char* location, char (&file)[MAX_PATH]) {
  char copy[MAX_PATH];
  CopyText(copy, location);
  const int index = ::PathParseIconLocationA(copy);
  const DWORD n = ::ExpandEnvironmentStringsA(copy, file, sizeof(file));
  if (n == 0 || n > sizeof(file)) CopyText(file, copy);
  return index;
}

// The plug-in's own icon by position, by id, or as ",2": older versions
// answered that form as the default, and hosts have saved it.
bool NamesBuiltInIcon(const char* location) {
  char file[MAX_PATH];
  const int index = SplitLocation(location, file);
  char own[MAX_PATH] = "";
  if (!::GetModuleFileNameA(PluginModule(), own, sizeof(own))) return false;
  return lstrcmpiA(file, own) == 0 && (index == 0 || index == 2 || index == -IDI_BUTTON);
}

}  // namespace

HRESULT CShutdownBtn::Paint(HDC dc, const POINT* origin, UINT_PTR) {
  int x = 0, y = 0, size = 16;
  if (host_) {
    POINT base = {0, 0};
    host_->GetDrawOrigin(&base);
    x = base.x + (origin ? origin->x : 0);
    y = base.y + (origin ? origin->y : 0);
    size = static_cast<int>(HostIconSize());
  }
  if (LoadPngIcon()) {
    png_->DrawAlpha(dc, x, y, size, size, nullptr, true);
  } else if (GetIconOfSize(size)) {
    ::DrawIconEx(dc, x, y, hostIcon_.get(), size, size, 0, nullptr, DI_NORMAL);
  }
  return S_OK;
}

DWORD CShutdownBtn::HostIconSize() const {
  qel::ButtonMetrics metrics = {};
  metrics.cbSize = sizeof(metrics);
  host_->GetButtonMetrics(&metrics);
  return metrics.iconSize;
}

bool CShutdownBtn::LoadPngIcon() {
  if (png_) return true;
  if (!IsPngLocation(iconLocation_)) return false;
  std::unique_ptr<CImage> image(new (std::nothrow) CImage(kImageFormatUnknown));
  if (image && image->Load(iconLocation_, kImageFormatPng) && image->IsValid()) png_ = std::move(image);
  return png_ != nullptr;
}

HICON CShutdownBtn::BuildIcon(int size) const {
  HICON icon = nullptr;
  if (iconLocation_[0] && !NamesBuiltInIcon(iconLocation_)) {
    char file[260];
    CopyText(file, iconLocation_);
    const int index = ::PathParseIconLocationA(file);
    icon = ExtractIconOfSize(file, index, size);
  }
  if (!icon) icon = BuiltInIcon(size);
  return icon;
}

// The one cache of the icon at host size, for painting and for the host
// alike. Its size is recorded only with an icon, so it always names the size
// of an icon that was really made.
bool CShutdownBtn::GetIconOfSize(int size) {
  if (hostIcon_ && hostIconSize_ == size) return true;
  hostIcon_.reset(BuildIcon(size));
  if (hostIcon_) hostIconSize_ = size;
  return static_cast<bool>(hostIcon_);
}

HICON CShutdownBtn::GetHostIcon() {
  if (host_) GetIconOfSize(static_cast<int>(HostIconSize()));
  return hostIcon_.get();
}

HICON CShutdownBtn::GetLargeIcon() {
  if (png_) return PngMarker();
  if (largeIcon_) return largeIcon_.get();
  if (!iconLocation_[0] || NamesBuiltInIcon(iconLocation_)) {
    largeIcon_.reset(BuiltInIcon(32));
    return largeIcon_.get();
  }
  char file[MAX_PATH];
  const int index = SplitLocation(iconLocation_, file);
  largeIcon_.reset(ExtractShellIcon(file, index, true));
  // An icon of its own rather than the host-size one, which the next size
  // change destroys while the host may still hold it.
  if (!largeIcon_) largeIcon_.reset(BuildIcon(32));
  return largeIcon_.get();
}

void CShutdownBtn::ReleaseIcons() {
  png_.reset();
  largeIcon_.reset();
  hostIcon_.reset();
}

}  // namespace sombrel
