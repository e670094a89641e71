// Pictures for tests: what is on the screen, or in a memory DC, as pixels
// that can be checked at meaningful points and saved as PNG files.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> bgra;  // top-down rows, 0xAARRGGBB
  COLORREF At(int x, int y) const;
  bool empty() const { return width <= 0 || height <= 0; }
};

// A 32-bit top-down DIB section selected into a memory DC, for drawing tests.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255));
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const;
  Pixels Snapshot() const;

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

// The screen's pixels inside rect (screen coordinates).
Pixels CaptureScreen(const RECT& rect);
// A window as it is on the screen (its window rectangle).
Pixels CaptureWindow(HWND window);

// The screen inside a rectangle once it has stopped changing. Wine copies a
// window's drawing to the screen a little after the paint, so a capture
// taken at once can show what was there before. Call Take once per dialog
// tick (the modal loop runs between ticks); it is true when two captures
// in a row agree, or after a bound of ticks, and the pixels are then in
// pixels().
class SettledCapture {
 public:
  explicit SettledCapture(int maxTicks = 40) : maxTicks_(maxTicks) {}
  bool Take(const RECT& rect);
  const Pixels& pixels() const { return last_; }
  void Restart() { last_ = Pixels(); ticks_ = 0; }

 private:
  int maxTicks_;
  int ticks_ = 0;
  Pixels last_;
};

// Writes a PNG through WIC; creates no folders.
bool SavePng(const Pixels& pixels, const std::string& path);
// Reads a picture file through WIC; empty pixels when it cannot be decoded.
Pixels LoadPng(const std::string& path);

// Color distance check: every channel within tolerance.
bool Near(COLORREF a, COLORREF b, int tolerance = 8);

}  // namespace testing_support
