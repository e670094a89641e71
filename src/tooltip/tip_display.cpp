// An opened tip: measured, placed beside the cursor on the parent's monitor,
// shaped (body, anchor, shadow) and painted.
#include "tooltip/rich_tooltip.h"

#include <cstring>

#include "draw_markup.h"
#include "tip_placement.h"
#include "ui/dpi.h"

namespace sombrel {
namespace {

// Bounds that keep every sum of sizes and metrics far from overflowing and
// every bitmap of a tip within what GDI can make.
constexpr int kMaxMetric = 1024;
constexpr int kMaxTipSize = 16384;

int Clamp(long long value, int low, int high) {
  return value < low ? low : value > high ? high : static_cast<int>(value);
}

bool Placed(SIZE size) { return size.cx != 0 || size.cy != 0; }

COLORREF Blend(COLORREF from, COLORREF to, int k) {
  const int r = (GetRValue(from) * (64 - k) + GetRValue(to) * k) / 64;
  const int g = (GetGValue(from) * (64 - k) + GetGValue(to) * k) / 64;
  const int b = (GetBValue(from) * (64 - k) + GetBValue(to) * k) / 64;
  return RGB(r, g, b);
}

// 64 bands from `from` to `to` along x (horizontal) or y.
void FillGradient(HDC dc, const RECT& rect, COLORREF from, COLORREF to, bool horizontal) {
  const long long start = horizontal ? rect.left : rect.top;
  const long long size = horizontal ? rect.right - rect.left : rect.bottom - rect.top;
  for (int k = 0; k < 64; ++k) {
    const LONG a = static_cast<LONG>(start + size * k / 64);
    const LONG b = static_cast<LONG>(start + size * (k + 1) / 64);
    if (b - a < 1) continue;
    const RECT band = horizontal ? RECT{a, rect.top, b, rect.bottom} : RECT{rect.left, a, rect.right, b};
    UniqueBrush brush(::CreateSolidBrush(Blend(from, to, k)));
    if (brush) ::FillRect(dc, &band, brush.get());
  }
}

void SplitGradient(HDC dc, const RECT& rect, COLORREF c1, COLORREF mid, COLORREF c3, bool horizontal) {
  RECT first = rect, second = rect;
  if (horizontal) {
    first.right = second.left = rect.left + (rect.right - rect.left) / 2;
  } else {
    first.bottom = second.top = rect.top + (rect.bottom - rect.top) / 2;
  }
  FillGradient(dc, first, c1, mid, horizontal);
  FillGradient(dc, second, mid, c3, horizontal);
}

}  // namespace

// The metrics are set for 96 DPI and drawn at the open tip's. The border
// stays one line: a hairline is sharp at any DPI, and the system's own tips
// keep theirs that thin.
int CRichToolTip::ClampedMetric(int index) const {
  const int value = Clamp(metric(index), 0, kMaxMetric);
  if (index == kBorderWidth || index == kBorderHeight) return value;
  return Clamp(ScaleToDpi(value, dpi_), 0, kMaxMetric);
}

void CRichToolTip::OpenTip(POINT anchor) {
  if (LayOutTip(anchor)) ShowLaidOut();
}

bool CRichToolTip::SameLayout(const Layout& a, const Layout& b) const {
  const ToolRecord& x = a.resolved;
  const ToolRecord& y = b.resolved;
  return a.valid && b.valid && a.tool == b.tool && a.anchor.x == b.anchor.x && a.anchor.y == b.anchor.y &&
         x.icon == y.icon && x.text.Compare(y.text) == 0 &&
         x.styles == y.styles && x.placement == y.placement &&
         std::memcmp(a.metrics, b.metrics, sizeof(a.metrics)) == 0 && a.maxTextWidth == b.maxTextWidth &&
         SameFontDescription(a.font, b.font);
}

bool CRichToolTip::LayOutTip(POINT anchor) {
  if (!markup_) return false;
  ResolveCurrent();
  if (!current_.icon && current_.text.empty()) return false;
  // What the layout depends on: when all of it is as it was for the layout
  // of this delay, the window is measured, placed and shaped already (the
  // parent's DPI and monitor, asked again, would cost a tenth of the tip).
  Layout wanted;
  wanted.valid = true;
  wanted.tool = pendingTool_;
  wanted.anchor = anchor;
  wanted.resolved = current_;
  std::memcpy(wanted.metrics, metrics_, sizeof(metrics_));
  wanted.maxTextWidth = maxTextWidth_;
  wanted.font = markup_->baseFont;
  if (window() && SameLayout(wanted, laidOut_)) return true;
  laidOut_.valid = false;
  // The text font comes from the system's metrics, which already are at
  // the system's DPI; the wrap width and the shape follow the parent's.
  dpi_ = WindowDpi(parentWindow_);
  markup_->maxTextWidth = Clamp(ScaleToDpi(maxTextWidth_, dpi_), 0, kMaxExtent);
  textSize_ = MeasureTip();
  iconSize_ = GetIconSize(current_.icon);
  iconSize_.cx = Clamp(iconSize_.cx, 0, kMaxTipSize);
  iconSize_.cy = Clamp(iconSize_.cy, 0, kMaxTipSize);
  const int marginX = ClampedMetric(kMarginX);
  long long width = textSize_.cx;
  long long height = textSize_.cy;
  if (Placed(iconSize_)) {
    width = static_cast<long long>(textSize_.cx) + iconSize_.cx + (textSize_.cx != 0 ? marginX : 0);
    if (iconSize_.cy > height) height = iconSize_.cy;
  }
  width += 2LL * marginX;
  // Reserved with or without the anchor style: the text sits the same.
  height += ClampedMetric(kAnchorHeight) + 2LL * ClampedMetric(kMarginY);
  if (current_.styles & kShadow) {
    width += ClampedMetric(kShadowX);
    height += ClampedMetric(kShadowY);
  }
  if (!window()) return true;
  ShapeAt(anchor, Clamp(width, 1, kMaxTipSize), Clamp(height, 1, kMaxTipSize));
  wanted.place = laidOut_.place;
  wanted.width = laidOut_.width;
  wanted.height = laidOut_.height;
  laidOut_ = wanted;
  MakePaintBuffer(laidOut_.width + 1, laidOut_.height + 1);
  DrawBody();
  return true;
}

void CRichToolTip::DrawBody() {
  bodyDrawn_ = false;
  if (!paintBuffer_ || !shapeRegion_) return;
  if (current_.styles & kShadow) {
    shadowOnlyRegion_.reset(::CreateRectRgn(0, 0, 0, 0));
    if (!shadowOnlyRegion_ || !shadowRegion_ ||
        ::CombineRgn(shadowOnlyRegion_.get(), shadowRegion_.get(), shapeRegion_.get(), RGN_DIFF) == ERROR)
      return;
  }
  if (!bodyDc_) {
    WindowDc screen(nullptr);
    if (!screen) return;
    bodyDc_.reset(::CreateCompatibleDC(screen.get()));
    if (!bodyDc_) return;
  }
  // Kept selected: the delay's end copies from it as it is. Our bitmap
  // leaves the DC when the DC is deleted.
  if (!::SelectObject(bodyDc_.get(), paintBuffer_.get())) return;
  RECT rect{0, 0, paintBufferSize_.cx, paintBufferSize_.cy};
  if (current_.styles & kShadow) {
    rect.right -= ClampedMetric(kShadowX);
    rect.bottom -= ClampedMetric(kShadowY);
  }
  SavedDcState saved(bodyDc_.get());
  PaintBody(bodyDc_.get(), rect);
  bodyDrawn_ = true;
  bodyEffect_ = current_.effect;
}

// The window is two pixels larger than the tip, and its paint one pixel
// short of its client area (see ShowLaidOut and PaintTip).
void CRichToolTip::MakePaintBuffer(int width, int height) {
  if (paintBuffer_ && paintBufferSize_.cx == width && paintBufferSize_.cy == height) return;
  bodyDrawn_ = false;
  bodyDc_.reset();
  paintBuffer_.reset();
  paintBufferSize_ = SIZE{};
  WindowDc screen(nullptr);
  if (!screen) return;
  paintBuffer_.reset(::CreateCompatibleBitmap(screen.get(), width, height));
  if (paintBuffer_) paintBufferSize_ = SIZE{width, height};
}

SIZE CRichToolTip::MeasureTip() {
  RECT placed{};
  if (window()) ::GetWindowRect(window(), &placed);
  // Measuring draws nothing, so a one-pixel bitmap gives the screen's
  // metrics as well as one of the window's size.
  WindowDc screen(nullptr);
  if (!screen) return SIZE{};
  UniqueMemoryDc memory(::CreateCompatibleDC(screen.get()));
  UniqueBitmap bitmap(::CreateCompatibleBitmap(screen.get(), 1, 1));
  if (!memory || !bitmap) return SIZE{};
  SelectionScope selected(memory.get(), bitmap.get());
  const RECT rect{0, 0, placed.right - placed.left, placed.bottom - placed.top};
  SIZE size = DrawMarkup(*markup_, memory.get(), rect, current_.text, true);
  size.cx = Clamp(size.cx, 0, kMaxTipSize);
  size.cy = Clamp(size.cy, 0, kMaxTipSize);
  return size;
}

void CRichToolTip::ShapeAt(POINT anchor, int width, int height) {
  const RECT place = PlaceTip(anchor, width, height);
  laidOut_.place = place;
  laidOut_.width = width;
  laidOut_.height = height;
  int bodyWidth = width, bodyHeight = height;
  const bool shadow = (current_.styles & kShadow) != 0;
  if (shadow) {
    bodyWidth -= ClampedMetric(kShadowX);
    bodyHeight -= ClampedMetric(kShadowY);
  }
  // The window's top-left is the place's: the apex in its coordinates.
  const POINT apex{anchor.x - place.left, anchor.y - place.top};
  shapeRegion_ = BuildShapeRegion(bodyWidth, bodyHeight, apex);
  shadowRegion_.reset(::CreateRectRgn(0, 0, 0, 0));
  UniqueRegion windowRegion(::CreateRectRgn(0, 0, 0, 0));
  if (!shapeRegion_ || !shadowRegion_ || !windowRegion) return;
  if (shadow) {
    ::CombineRgn(shadowRegion_.get(), shapeRegion_.get(), nullptr, RGN_COPY);
    ::OffsetRgn(shadowRegion_.get(), ClampedMetric(kShadowX), ClampedMetric(kShadowY));
    ::CombineRgn(windowRegion.get(), shapeRegion_.get(), shadowRegion_.get(), RGN_OR);
  } else {
    ::CombineRgn(windowRegion.get(), shapeRegion_.get(), nullptr, RGN_COPY);
  }
  // The window owns the region once it has taken it. Shaped while it is
  // hidden and then shown: one showing, never a frame of the bare rectangle
  // (shaping a shown window costs as much again as showing it).
  if (::SetWindowRgn(window(), windowRegion.get(), FALSE)) windowRegion.release();
  // Placed and sized while hidden too, so that the delay's end only shows
  // it. Two pixels more than the shape: the rounded body's region reaches
  // one pixel past its rectangle.
  ::SetWindowPos(window(), HWND_TOPMOST, place.left, place.top, width + 2, height + 2,
                 SWP_NOCOPYBITS | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void CRichToolTip::ShowLaidOut() {
  if (!window()) return;
  // Where, as large and as high in the z-order as the layout left it.
  ::ShowWindow(window(), SW_SHOWNOACTIVATE);
}

RECT CRichToolTip::PlaceTip(POINT anchor, int width, int height) {
  const RECT bounds = MonitorRect(parentWindow_);
  placement_ = current_.placement;
  RECT r = PlaceTipRect(anchor, width, height, bounds, ClampedMetric(kAnchorOffset), &placement_);
  // Extending left, the body ends short of the fitted right edge by the
  // shadow; moved over by it, the anchor stands as it would without one.
  if ((current_.styles & kShadow) && TipExtendsLeft(placement_))
    ::OffsetRect(&r, ClampedMetric(kShadowX), ClampedMetric(kShadowY));
  return r;
}

UniqueRegion CRichToolTip::BuildShapeRegion(int width, int height, POINT apex) const {
  RECT r{0, 0, width, height};
  const int anchorHeight = ClampedMetric(kAnchorHeight);
  int base;
  if (TipAbove(placement_)) {
    r.bottom -= anchorHeight;
    base = r.bottom;
  } else {
    r.top += anchorHeight;
    base = r.top;
  }
  UniqueRegion body((current_.styles & kRounded)
                        ? ::CreateRoundRectRgn(r.left, r.top, r.right + 1, r.bottom + 1,
                                               ClampedMetric(kCornerWidth), ClampedMetric(kCornerHeight))
                        : ::CreateRectRgn(r.left, r.top, r.right + 1, r.bottom + 1));
  UniqueRegion anchorPart;
  if (current_.styles & kAnchor) {
    const int offset = ClampedMetric(kAnchorOffset);
    const int baseWidth = ClampedMetric(kAnchorBase);
    int b1, b2;
    if (TipExtendsLeft(placement_)) {
      b1 = r.right - offset;
      b2 = b1 - baseWidth;
    } else {
      b1 = r.left + offset;
      b2 = b1 + baseWidth;
    }
    const POINT triangle[3] = {apex, {b1, base}, {b2, base}};
    anchorPart.reset(::CreatePolygonRgn(triangle, 3, ALTERNATE));
  } else {
    anchorPart.reset(::CreateRectRgn(0, 0, 0, 0));
  }
  UniqueRegion shape(::CreateRectRgn(0, 0, 0, 0));
  if (shape && body && anchorPart) ::CombineRgn(shape.get(), body.get(), anchorPart.get(), RGN_OR);
  return shape;
}

void CRichToolTip::PaintTip() {
  PaintScope paint(window());
  if (!paint.dc()) return;
  if (ValidTool(pendingTool_)) {
    shownTool_ = pendingTool_;
    pendingTool_ = -1;
  } else if (!ValidTool(shownTool_) || !IsOpen()) {
    // Nothing opened: such a paint draws nothing. A shown tip that is
    // uncovered, though, is painted again rather than left with what was
    // behind it.
    return;
  }
  RECT rect{};
  ::GetClientRect(window(), &rect);
  --rect.right;
  --rect.bottom;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  const bool shadow = (current_.styles & kShadow) != 0;
  if (bodyDc_ && bodyDrawn_ && laidOut_.valid && bodyEffect_ == current_.effect && paintBufferSize_.cx == width &&
      paintBufferSize_.cy == height) {
    // The body drawn with the layout, over the window's own pixels
    // darkened where only the shadow falls: what the full paint below
    // leaves, without reading the window back or laying out the markup.
    if (shadow) DarkenShadow(paint.dc(), shadowOnlyRegion_.get());
    ::SelectClipRgn(paint.dc(), shapeRegion_.get());
    ::BitBlt(paint.dc(), 0, 0, width, height, bodyDc_.get(), 0, 0, SRCCOPY);
    return;
  }
  UniqueMemoryDc memory(::CreateCompatibleDC(paint.dc()));
  // The layout's buffer when it has this size (a tip opens with it).
  UniqueBitmap made;
  HBITMAP buffer = paintBuffer_.get();
  if (!buffer || paintBufferSize_.cx != width || paintBufferSize_.cy != height) {
    made.reset(::CreateCompatibleBitmap(paint.dc(), width, height));
    buffer = made.get();
  }
  if (!memory || !buffer) return;
  if (buffer == paintBuffer_.get()) {
    // Drawn over here; and a bitmap is selected into one DC at a time.
    bodyDrawn_ = false;
    bodyDc_.reset();
  }
  SelectionScope selected(memory.get(), buffer);
  // What is behind the tip is what its shadow darkens. Without a shadow the
  // window's region is the body's shape, which the paint covers: nothing
  // behind it shows.
  if (shadow) ::BitBlt(memory.get(), 0, 0, width, height, paint.dc(), 0, 0, SRCCOPY);
  PaintContent(memory.get(), rect);
  ::BitBlt(paint.dc(), 0, 0, width, height, memory.get(), 0, 0, SRCCOPY);
}

void CRichToolTip::PaintContent(HDC dc, RECT r) {
  if (!dc || !markup_) return;
  // Clip region, mix mode and colours go back to the caller's.
  SavedDcState saved(dc);
  if (current_.styles & kShadow) {
    DarkenShadow(dc, shadowRegion_.get());
    r.right -= ClampedMetric(kShadowX);
    r.bottom -= ClampedMetric(kShadowY);
  }
  PaintBody(dc, r);
}

// Destination AND shadow colour (the pen mask mix) inside the region: a
// darkening that does not depend on how a GDI applies the mix mode to
// region fills, and that a repaint leaves as it was.
void CRichToolTip::DarkenShadow(HDC dc, HRGN region) const {
  UniqueBrush shadow(::CreateSolidBrush(markup_->colors[MarkupContext::kShadowColorIndex]));
  RECT box{};
  if (!shadow || !region || ::GetRgnBox(region, &box) == NULLREGION) return;
  ::SelectClipRgn(dc, region);
  SelectionScope brush(dc, shadow.get());
  constexpr DWORD kDestAndPattern = 0x00A000C9;
  ::PatBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, kDestAndPattern);
}

// The body inside r, clipped to its shape; nothing of it depends on what dc
// held before.
void CRichToolTip::PaintBody(HDC dc, RECT r) {
  if (!markup_) return;
  UniqueBrush border(::CreateSolidBrush(markup_->colors[MarkupContext::kBorderColorIndex]));
  ::SetBkMode(dc, TRANSPARENT);
  ::SelectClipRgn(dc, shapeRegion_.get());
  PaintBackground(dc, r);
  if (border) ::FrameRgn(dc, shapeRegion_.get(), border.get(), ClampedMetric(kBorderWidth), ClampedMetric(kBorderHeight));

  ::InflateRect(&r, -ClampedMetric(kMarginX), -ClampedMetric(kMarginY));
  if (TipAbove(placement_)) {
    r.bottom -= ClampedMetric(kAnchorHeight);
  } else {
    r.top += ClampedMetric(kAnchorHeight);
  }
  if (current_.icon) {
    int y = r.top;
    if (current_.styles & kIconCentred) {
      y = r.top + (r.bottom - iconSize_.cy - r.top) / 2;
    } else if (current_.styles & kIconBottom) {
      y = r.bottom - iconSize_.cy;
    }
    ::DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(current_.icon), 0, r.left, y, iconSize_.cx,
                 iconSize_.cy, DST_ICON);
    r.left += iconSize_.cx + ClampedMetric(kMarginX);
  }
  if (current_.styles & kTextBottom) {
    r.top = r.bottom - textSize_.cy;
  } else if (current_.styles & kTextCentred) {
    r.top = r.top + (r.bottom - textSize_.cy - r.top) / 2;
  }
  DrawMarkup(*markup_, dc, r, current_.text, false);
}

void CRichToolTip::PaintBackground(HDC dc, const RECT& r) const {
  const COLORREF c1 = markup_->colors[MarkupContext::kBackColorIndex];
  const COLORREF c2 = markup_->colors[MarkupContext::kBackColor2Index];
  const COLORREF c3 = markup_->colors[MarkupContext::kBackColor3Index];
  switch (current_.effect) {
    case 1: FillGradient(dc, r, c1, c3, true); break;
    case 2: FillGradient(dc, r, c1, c3, false); break;
    case 3: SplitGradient(dc, r, c1, c3, c1, true); break;
    case 4: SplitGradient(dc, r, c1, c3, c1, false); break;
    case 5: SplitGradient(dc, r, c1, c2, c3, true); break;
    case 6: SplitGradient(dc, r, c1, c2, c3, false); break;
    default:
      ::SetBkColor(dc, c1);
      ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
      break;
  }
}

}  // namespace sombrel
