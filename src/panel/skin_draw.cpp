// Drawing a skin: its background (and the built-in caption and logo), its
// buttons' strips and the built-in labels.
#include "panel/skin.h"

#include "imaging/imaging_context.h"
#include "res/resource.h"
#include "skin_labels.h"
#include "ui/plugin_module.h"
#include "ui/text.h"

namespace sombrel {
namespace {

// The size Windows has always accepted for SPI_GETNONCLIENTMETRICS: the
// structure without the padded border width that Vista added.
constexpr UINT kClassicMetricsSize = 340;
static_assert(sizeof(NONCLIENTMETRICSA) >= kClassicMetricsSize, "classic layout is a prefix");

// A picture kept since the layout, or else decoded for this one draw.
void DrawPicture(HDC dc, const CImage& kept, const ArtIds& art, UINT dpi, int x, int y, bool fromRight,
                 CImagingContext* imaging) {
  const CImage* picture = &kept;
  CImage once(kImageFormatPng);
  if (!kept.IsValid()) {
    if (!LoadArt(PluginModule(), art, dpi, &once, 1, 1, imaging)) return;
    picture = &once;
  }
  picture->DrawAlpha(dc, fromRight ? x - picture->GetWidth() : x, y, -1, -1, nullptr, false, imaging);
}

}  // namespace

void CSkin::DrawBackground(HDC dc, const RECT& rect) const {
  if (background_.IsValid()) background_.DrawAlphaRect(dc, rect, imaging_);
  if (!isBuiltIn_) return;
  DrawPicture(dc, caption_, kCaptionArt, dpi_, 0, 0, false, imaging_);
  DrawPicture(dc, logo_, kLogoArt, dpi_, rect.right, 0, true, imaging_);
}

void CSkin::DrawButton(HDC dc, DWORD action, int state, int x, int y) const {
  const SkinButton* button = FindButton(action);
  if (!button || !button->image || !button->image->IsValid()) return;
  if (state < kStateNormal || state > kStateHot) return;

  // The button's own surface would show black behind transparent pixels.
  if (!isBuiltIn_) background_.DrawAlphaPart(dc, x, y, button->rect, imaging_);
  const CImage& strip = *button->image;
  DrawButtonRow(dc, action, state, RECT{x, y, x + strip.GetWidth(), y + strip.GetHeight() / kStripRows});
}

void CSkin::DrawButtonRow(HDC dc, DWORD action, int state, const RECT& dest) const {
  const SkinButton* button = FindButton(action);
  if (!button || !button->image || !button->image->IsValid()) return;
  if (state < kStateNormal || state > kStateHot) return;
  const CImage& strip = *button->image;
  const int rowHeight = strip.GetHeight() / kStripRows;
  const RECT row{0, state * rowHeight, strip.GetWidth(), (state + 1) * rowHeight};
  // Blended for this one draw: whoever shows a row again and again keeps
  // what it drew (the panel's buttons keep a face per state).
  if (dest.right - dest.left == strip.GetWidth() && dest.bottom - dest.top == rowHeight) {
    strip.DrawAlphaPart(dc, dest.left, dest.top, row, imaging_);
    return;
  }
  CImage part(kImageFormatPng);
  if (strip.Crop(row, &part)) part.DrawAlphaRect(dc, dest, imaging_);
}

void CSkin::DrawLabel(HDC dc, DWORD action) const {
  const SkinButton* button = FindButton(action);
  if (!button || ::IsRectEmpty(&button->labelRect)) return;
  UniqueFont font = CreateLabelFont(dpi_);
  DrawLabelWith(dc, font.get(), action);
}

void CSkin::DrawLabels(HDC dc, DWORD actions) const {
  UniqueFont font;
  for (const ActionRow& row : kPanelOrder) {
    const SkinButton* button = (actions & row.flag) ? FindButton(row.flag) : nullptr;
    if (!button || ::IsRectEmpty(&button->labelRect)) continue;
    // One font for all of them.
    if (!font) font = CreateLabelFont(dpi_);
    DrawLabelWith(dc, font.get(), row.flag);
  }
}

void CSkin::DrawLabelWith(HDC dc, HFONT font, DWORD action) const {
  const SkinButton* button = FindButton(action);
  RECT rect = button ? button->labelRect : RECT{};
  if (::IsRectEmpty(&rect)) return;
  char text[256];
  LoadSkinLabel(stringModule_, action, text);

  SelectionScope selected(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(255, 255, 255));
  ::DrawTextA(dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

UniqueFont CSkin::CreateLabelFont(UINT dpi) {
  LOGFONTA font{};
  font.lfHeight = -::MulDiv(9, static_cast<int>(dpi ? dpi : kBaseDpi), 72);
  font.lfWeight = FW_BOLD;
  font.lfCharSet = AnsiCharset();
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  // Labels are smoothed the way the user has the menus smoothed.
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = kClassicMetricsSize;
  if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, kClassicMetricsSize, &metrics, 0))
    font.lfQuality = metrics.lfMenuFont.lfQuality;
  font.lfPitchAndFamily = 0x50;
  CopyText(font.lfFaceName, "Tahoma");
  return UniqueFont(::CreateFontIndirectA(&font));
}

}  // namespace sombrel
