// Images: decoded through the Windows Imaging Component, held as 32-bit
// pixels, and drawn with their alpha through premultiplied bitmaps. The
// decodes and blends take the caller's imaging context, when it has one
// (imaging_context.h), to share its factory and surface; without one each
// makes its own.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "imaging/image_bound.h"
#include "imaging/shared_pixels.h"

namespace sombrel {

class CImagingContext;
struct PixelBuffer;

// Format codes of the loading calls. Data is always decoded by its content
// (PNG, BMP, GIF, JPEG, ICO); the code only says what the caller expects.
enum ImageFormat : int {
  kImageFormatUnknown = 0,
  kImageFormatPng = 4,
};

class CImage {
 public:
  explicit CImage(int format = kImageFormatUnknown);
  ~CImage();
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;
  // The pixels change hands; the image moved from is left invalid.
  CImage(CImage&& other) noexcept;
  CImage& operator=(CImage&& other) noexcept;

  // Loads a file or a resource (a handle from FindResourceA(module, id, "PNG"));
  // false, and an invalid image, when the data is not a decodable image or its
  // pixels would pass 256 MiB. Only a disk file is read (never a device or a
  // pipe that a path may name). An icon gives its largest picture, an animated
  // GIF its first frame.
  bool Load(const char* path, int format = kImageFormatPng);
  // The same, refusing a picture beyond bound in either direction.
  bool Load(const char* path, int format, const ImageBound& bound, CImagingContext* imaging = nullptr);
  bool LoadResource(HRSRC resource, int format, HMODULE module, CImagingContext* imaging = nullptr);
  // FindResourceA(module, MAKEINTRESOURCE(id), "PNG") and LoadResource.
  bool LoadPngResource(HMODULE module, int id, CImagingContext* imaging = nullptr);

  int GetWidth() const;
  int GetHeight() const;
  bool IsValid() const;
  // No pixel is see-through: a blend of it is a copy.
  bool IsOpaque() const;

  // dest holds the same picture as this image (or none, as this one), with
  // nothing copied: no operation writes a picture in place, each builds a
  // new one, so what either image does later never shows in the other.
  void Share(CImage* dest) const;

  // Copies [left, right) x [top, bottom), counted from the top-left pixel,
  // clamped to the image, alpha included; false when nothing is left, and
  // dest is then invalid. dest may be this image. The whole picture is
  // shared rather than copied (Share).
  bool Crop(int left, int top, int right, int bottom, CImage* dest) const;
  bool Crop(const RECT& rect, CImage* dest) const;

  void Destroy();

  // The pixels of a bitmap (opaque); palette unused.
  bool CreateFromHBITMAP(HBITMAP bitmap, HPALETTE palette = nullptr);

  // Bilinear resampling in place (mode 0, the only one); false, and the
  // picture kept, for other modes and sizes that are empty or too large.
  bool Resample(int width, int height, int mode = 0);

  // High-quality scaling in place for a picture drawn at another DPI
  // (pixel_scaler.h): the image is cut into columns x rows equal cells (a
  // remainder of an uneven division is dropped, as a strip's rows drop it)
  // and each cell becomes cellWidth x cellHeight, so the rows of a button
  // strip or the icons of a sheet never bleed into each other. False, and
  // the picture kept, for empty or too large sizes.
  bool ScaleCells(int columns, int rows, int cellWidth, int cellHeight, CImagingContext* imaging = nullptr);
  bool Scale(int width, int height) { return ScaleCells(1, 1, width, height); }

  // Plain drawing, the fallback of DrawAlpha: cx/cy <= 0 mean the image's own
  // size; clip limits the destination; smooth selects HALFTONE stretching.
  int Draw(HDC dc, int x, int y, int cx = -1, int cy = -1, const RECT* clip = nullptr,
           bool smooth = false) const;

  // A bottom-up 32-bit DIB section with premultiplied colours, or null; of
  // the whole image, or of its part inside `part` (empty outside it).
  HBITMAP CreatePremultipliedBitmap() const;
  HBITMAP CreatePremultipliedBitmap(const RECT& part) const;
  // Blends the image at (x, y); 1 when blended, 0 after the fallback.
  // An imaging context lends its surface, so the blend makes no bitmap.
  int DrawAlpha(HDC dc, int x, int y, int cx = -1, int cy = -1, const RECT* clip = nullptr,
                bool smooth = false, CImagingContext* imaging = nullptr) const;
  int DrawAlphaRect(HDC dc, const RECT& rect, CImagingContext* imaging = nullptr) const;
  // Blends `part` (counted from the top-left pixel, clamped to the image) at
  // its own size with its top-left at (x, y); false when it could not blend.
  bool DrawAlphaPart(HDC dc, int x, int y, const RECT& part, CImagingContext* imaging = nullptr) const;

  // Global opacity used as SourceConstantAlpha; 255 for every image made here.
  BYTE GetOpacity() const { return 255; }

 private:
  // The part of *part that lies in the picture and can reach dc with the
  // part's top-left at (x, y); false when nothing does.
  bool VisiblePart(HDC dc, int x, int y, RECT* part) const;
  // Blends `part` (inside the picture) into dest, stretched when sizes differ.
  bool BlendPart(HDC dc, const RECT& dest, const RECT& part, CImagingContext* imaging) const;

  // Null while the image is invalid, so a failed operation can never leave a
  // half-filled picture behind (see pixel_buffer.h); shared between images
  // (Share).
  SharedPixels pixels_;
};

}  // namespace sombrel
