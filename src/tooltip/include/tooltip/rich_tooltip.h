// Rich tips over the tools of one parent window: the owner hands every
// message of its tool windows to ForwardMessage; a tip opens beside the
// cursor once it has rested on a tool, and closes on leaving, clicks, keys
// and after the autopop delay.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "sombrel/identity.h"
#include "ui/bound_window.h"
#include "ui/counted_string.h"
#include "ui/grow_array.h"
#include "ui/handle.h"

namespace sombrel {

// The layout's settings and the tables it keeps from one text to the next
// (draw_markup.h, beside the tooltip's sources).
struct MarkupContext;

// Above or below the anchor, the body extending to its left or right. The
// numbers are the tooltip's settings and flip by single bits.
enum TipPlacement : int {
  kTipAboveLeft = 0,
  kTipAboveRight = 1,
  kTipBelowLeft = 2,
  kTipBelowRight = 3,
};

struct ToolRecord {
  HWND window = nullptr;
  int32_t id = 0;
  RECT rect{};  // client coordinates of window; empty: the whole window
  HICON icon = nullptr;
  CCountedString text;
  uint32_t mask = 0;  // which of the settings below the tool has of its own
  uint32_t styles = 0;
  int32_t placement = 0;
  int32_t effect = 0;
  uint32_t tracking = 0;
};

// The object owns its popup window: deleting it destroys the window, and a
// window destroyed by anyone else lets go of the object.
class CRichToolTip : public BoundWindow<CRichToolTip> {
 public:
  static constexpr char kClassName[] = SOMBREL_TOOLTIP_CLASS;
  static constexpr UINT_PTR kInitialTimer = 256;
  static constexpr UINT_PTR kAutopopTimer = 257;
  // Halfway through the initial delay: the tip is laid out while the user
  // is not yet waiting for it.
  static constexpr UINT_PTR kLayoutTimer = 258;
  // Doubling stops below this many records.
  static constexpr int kMaxToolCapacity = 24403223;

  enum Style : uint32_t {
    kAnchor = 0x01,
    kShadow = 0x02,
    kRounded = 0x04,
    kTextCentred = 0x08,
    kTextBottom = 0x10,
    kIconCentred = 0x20,
    kIconBottom = 0x40,
    kWithoutActiveWindow = 0x100,
    kDisabledChildren = 0x200,
  };
  enum Tracking : uint32_t {
    kTrackReschedule = 0x01,
    kTrackSticky = 0x04,
    kTrackStayOverTip = 0x08,
    kTrackNoAutopop = 0x10,
  };
  enum Mask : uint32_t { kHasStyles = 0x01, kHasEffect = 0x02, kHasPlacement = 0x08, kHasTracking = 0x10 };
  enum Metric {
    kCornerWidth,
    kCornerHeight,
    kMarginX,
    kMarginY,
    kShadowX,
    kShadowY,
    kAnchorBase,
    kAnchorHeight,
    kAnchorOffset,
    kBorderWidth,
    kBorderHeight,
    kMetricCount
  };

  explicit CRichToolTip(HMODULE resourceModule);
  // 1 when the popup window exists; balloon nonzero chooses the balloon
  // metrics, zero the rectangle ones.
  virtual int Create(HWND parent, int balloon);
  // As Create, but the window is made when a tip is first scheduled: making
  // a top-level window costs more than laying out a whole panel, and most
  // panels close before any tip is due.
  void CreateWhenNeeded(HWND parent, int balloon);
  virtual ~CRichToolTip();
  CRichToolTip(const CRichToolTip&) = delete;
  CRichToolTip& operator=(const CRichToolTip&) = delete;

  // A tool of the same window and rectangle is replaced. rect null: the
  // whole window. False when the record could not be stored.
  bool AddTip(HWND window, CCountedString text, HICON icon, const RECT* rect, int id);
  void RemoveAllTips();
  // rect null: any rectangle of that window. -1 when there is none.
  int FindTip(HWND window, const RECT* rect) const;
  int toolCount() const { return tools_.count(); }
  const ToolRecord* tool(int index) const { return tools_.Item(index); }

  // A message of a tool window; for WM_MOUSEMOVE msg.pt is the cursor in
  // screen coordinates.
  void ForwardMessage(const MSG& msg);

  // An index that is no tool's (-1) changes the defaults.
  void ChangeStyles(uint32_t set, uint32_t clear, int index = -1);
  void SetPlacement(int placement, int index = -1);  // a TipPlacement; others are ignored
  void SetTrackingFlags(uint32_t flags, int index = -1);
  void SetBackgroundEffect(int effect, int index = -1);
  void SetDelay(DWORD which, int ms);  // TTDT_AUTOPOP or TTDT_INITIAL
  void SetNotifyWindow(bool on) { notifyWindow_ = on ? parentWindow_ : nullptr; }
  void SetColorEntry(int index, COLORREF color);
  void SetMetric(int index, int value);
  // For 96 DPI, as are the metrics: a tip scales both by the DPI of the
  // parent window when it opens.
  void SetMaxTextWidth(int width) { maxTextWidth_ = width; }

  HWND parentWindow() const { return parentWindow_; }
  HWND notifyWindow() const { return notifyWindow_; }
  HMODULE resourceModule() const;
  int maxTextWidth() const { return maxTextWidth_; }
  const LOGFONTA& baseFont() const;
  COLORREF colorEntry(int index) const;
  int metric(int index) const;
  uint32_t defaultStyles() const { return defaultStyles_; }
  int defaultPlacement() const { return defaultPlacement_; }
  int defaultEffect() const { return defaultEffect_; }
  uint32_t defaultTracking() const { return defaultTracking_; }
  int initialDelay() const { return initialDelay_; }
  int autopopDelay() const { return autopopDelay_; }

  // The tip's state: pending (waiting for its timer, or open and not yet
  // painted) and shown (last painted).
  int pendingTool() const { return pendingTool_; }
  int shownTool() const { return shownTool_; }
  bool IsOpen() const { return window() && ::IsWindowVisible(window()); }
  // Of the open tip: placement (a TipPlacement) after flipping, sizes, its
  // settings, and the DPI it was laid out for.
  int placement() const { return placement_; }
  UINT dpi() const { return dpi_; }
  SIZE textSize() const { return textSize_; }
  SIZE iconSize() const { return iconSize_; }
  const ToolRecord& current() const { return current_; }
  HRGN shapeRegion() const { return shapeRegion_.get(); }
  HRGN shadowRegion() const { return shadowRegion_.get(); }

  // Index of the tool under a point of the parent's client area, or -1.
  int HitTest(POINT parentClientPoint) const;
  bool IsCursorOverTip() const;

  // The one paint function: the open tip's picture into dc, in client
  // coordinates, onto what dc already holds (the shadow darkens it).
  void PaintContent(HDC dc, RECT rect);

 private:
  friend class BoundWindow<CRichToolTip>;
  static constexpr char kPropertyName[] = SOMBREL_TOOLTIP_PROPERTY;

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void PassMouseToParent(UINT message, WPARAM wParam, LPARAM lParam, bool post);
  void OnMouseMove(POINT screenPoint);
  void ScheduleTip(int index);
  void HideTip();
  // The tip's timers, through a note of which are running: stopping one
  // that is not is a trip to the window manager on every move and leave.
  void StartTimer(UINT_PTR id, UINT delay);
  void StopTimer(UINT_PTR id);
  void HandleTimer(UINT_PTR id);
  HWND WindowAtPoint(POINT parentClientPoint) const;
  bool ValidTool(int index) const { return index >= 0 && index < tools_.count(); }
  ToolRecord* EditedTool(int index, uint32_t maskBit);
  void ResolveCurrent();

  bool MakeWindow();
  void TakeBaseSettings(int balloon);

  // The display (tip_display.cpp).
  void OpenTip(POINT anchor);
  // Measures, places and shapes the tip for anchor, unless it is laid out
  // for it already; false when there is nothing to show.
  bool LayOutTip(POINT anchor);
  SIZE MeasureTip();
  void ShapeAt(POINT anchor, int width, int height);
  void MakePaintBuffer(int width, int height);
  void ShowLaidOut();
  RECT PlaceTip(POINT anchor, int width, int height);
  // The body's shape with its anchor's apex at `apex` (window coordinates).
  UniqueRegion BuildShapeRegion(int width, int height, POINT apex) const;
  void PaintTip();
  // The body (background, border, icon, text) into the paint's buffer while
  // the cursor rests, so that the delay's end only copies it.
  void DrawBody();
  void PaintBody(HDC dc, RECT rect);
  void DarkenShadow(HDC dc, HRGN region) const;
  void PaintBackground(HDC dc, const RECT& rect) const;
  int ClampedMetric(int index) const;

  // Settings and tables the markup layout reads and fills, kept from one tip
  // to the next. Null only when it could not be allocated: then no window
  // is made and no tip opens.
  std::unique_ptr<MarkupContext> markup_;
  CGrowArray<ToolRecord> tools_;
  HWND notifyWindow_ = nullptr;
  HWND parentWindow_ = nullptr;
  bool windowWanted_ = false;  // CreateWhenNeeded: made at the first tip
  int placement_ = 0;
  int pendingTool_ = -1;
  int shownTool_ = -1;
  unsigned runningTimers_ = 0;  // a bit for each timer id from kInitialTimer on
  int metrics_[kMetricCount]{};
  int maxTextWidth_ = 300;
  UINT dpi_ = 96;
  uint32_t defaultStyles_ = 0;
  int defaultPlacement_ = 0;
  int defaultEffect_ = 0;
  uint32_t defaultTracking_ = 0;
  int autopopDelay_ = 0;
  int initialDelay_ = 0;
  UINT delayAfterLayout_ = 0;  // what is left of the initial delay at the layout's timer
  POINT lastCursorPos_{-1, -1};
  UniqueRegion shapeRegion_;
  UniqueRegion shadowRegion_;
  SIZE iconSize_{};
  SIZE textSize_{};
  ToolRecord current_;
  // What the window was last measured, placed and shaped from in this
  // delay, and where that put it. Laid out halfway through the delay, a tip
  // that the cursor still rests for only has to be shown when it ends.
  struct Layout {
    bool valid = false;
    int tool = -1;
    POINT anchor{};
    ToolRecord resolved;
    int metrics[kMetricCount]{};
    int maxTextWidth = 0;
    LOGFONTA font{};
    RECT place{};
    int width = 0;
    int height = 0;
  };
  bool SameLayout(const Layout& a, const Layout& b) const;
  Layout laidOut_;
  // The paint's buffer, made with the layout for the laid-out size.
  UniqueBitmap paintBuffer_;
  SIZE paintBufferSize_{};
  // The buffer holds the laid-out body, drawn with this effect; the colours
  // and the layout clear it when they change.
  bool bodyDrawn_ = false;
  int bodyEffect_ = 0;
  // The shadow where the body does not cover it: what the window's own
  // pixels are darkened in when the drawn body is copied over them.
  UniqueRegion shadowOnlyRegion_;
  // A memory DC that holds the buffer while the body is drawn in it (after
  // the buffer, so that it lets go of the bitmap first).
  UniqueMemoryDc bodyDc_;
};

}  // namespace sombrel
