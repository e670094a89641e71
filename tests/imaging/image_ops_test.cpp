// Cropping, bitmaps, resampling and shared pictures, checked pixel by pixel.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <utility>
#include <vector>

#include "imaging/image.h"
#include "imaging/image_test_util.h"
#include "ui/handle.h"

using imaging_test::Fixture;
using imaging_test::MakeImage;
using imaging_test::PixelsOf;
using sombrel::CImage;

namespace {

// Runs CImage operations on pictures only a few pixels in size and compares the results with exact
// expected values. Most tests walk a table of cases, with SCOPED_TRACE naming the failing row. A
// picture comes from a fixture file, a GDI bitmap or MakeImage, is changed by the operation under
// test, and is read back through PixelsOf. Those values are premultiplied 0xAARRGGBB, so expected
// colours are written in that form. The sharing tests instead change one holder, or many at once
// from several threads, and check the pixels seen through the others.
struct CropCase {
  const char* name;
  int left, top, right, bottom;
  bool ok;
  int x0, y0, width, height;  // the part of the source expected in dest
};

TEST(ImageCrop, CopiesTheClampedPartOrFails) {
  // Right and bottom are exclusive. On the 4x3 source, {2, 1, 100, 100} clamps to {2, 1, 4, 3},
  // which is 2x2 pixels from (2,1), while {-3, -3, 0, 0} clamps to nothing and must fail.
  const CropCase cases[] = {
      {"inside", 1, 1, 3, 3, true, 1, 1, 2, 2},
      {"whole", 0, 0, 4, 3, true, 0, 0, 4, 3},
      {"before the origin", -5, -5, 2, 1, true, 0, 0, 2, 1},
      {"past the far edges", 2, 1, 100, 100, true, 2, 1, 2, 2},
      {"all of int", INT_MIN, INT_MIN, INT_MAX, INT_MAX, true, 0, 0, 4, 3},
      {"one half-transparent pixel", 3, 0, 4, 1, true, 3, 0, 1, 1},
      {"no width", 2, 0, 2, 3, false, 0, 0, 0, 0},
      {"inverted", 3, 1, 1, 2, false, 0, 0, 0, 0},
      {"right of the image", 4, 0, 6, 3, false, 0, 0, 0, 0},
      {"above and left", -3, -3, 0, 0, false, 0, 0, 0, 0},
      {"below", 0, 3, 4, 5, false, 0, 0, 0, 0},
  };
  CImage source;
  ASSERT_TRUE(source.Load(Fixture("rgba_4x3.png").c_str()));
  auto src = PixelsOf(source);
  for (const CropCase& c : cases) {
    SCOPED_TRACE(c.name);
    CImage dest;
    // The destination starts with another picture, so a failed crop has something to clear and a
    // successful one something to replace.
    ASSERT_TRUE(dest.Load(Fixture("bgr_2x2.bmp").c_str()));
    ASSERT_EQ(source.Crop(c.left, c.top, c.right, c.bottom, &dest), c.ok);
    if (!c.ok) {
      // Nothing stale stays behind to be drawn by a caller that ignores the result.
      EXPECT_FALSE(dest.IsValid());
      continue;
    }
    // The sizes are asserted before the loops because At does no bounds check.
    ASSERT_EQ(dest.GetWidth(), c.width);
    ASSERT_EQ(dest.GetHeight(), c.height);
    auto part = PixelsOf(dest);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        EXPECT_EQ(part.At(x, y), src.At(c.x0 + x, c.y0 + y)) << "at (" << x << "," << y << ")";
  }
}

TEST(ImageCrop, RectIntoItselfAndInvalidArguments) {
  CImage image;
  ASSERT_TRUE(image.Load(Fixture("rgba_4x3.png").c_str()));
  RECT rect{1, 0, 4, 2};
  // Source and destination are the same object here, so the crop must not lose the source pixels
  // before it has used them.
  ASSERT_TRUE(image.Crop(rect, &image));
  EXPECT_EQ(image.GetWidth(), 3);
  EXPECT_EQ(image.GetHeight(), 2);
  // Pixel (2,0) of the crop is (3,0) of the fixture, since the crop starts at x = 1. Its alpha is
  // 0x64, and the colour channels are already multiplied by it.
  EXPECT_EQ(PixelsOf(image).At(2, 0), 0x644E2713u);
  EXPECT_EQ(PixelsOf(image).At(0, 1), 0xFF28323Cu);

  EXPECT_FALSE(image.Crop(0, 0, 1, 1, nullptr));
  CImage empty, dest;
  EXPECT_FALSE(empty.Crop(0, 0, 1, 1, &dest));
  EXPECT_FALSE(dest.IsValid());
}

// Pixels at (0,0), (1,0), (2,0), (0,1), (1,1), (2,1) of every bitmap below.
const COLORREF kBitmapColours[6] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                    RGB(10, 20, 30), RGB(200, 150, 100), RGB(255, 255, 255)};

// The caller owns the returned bitmap. Locals are destroyed in reverse order, so the selection
// ends before its memory DC goes away.
HBITMAP CompatibleBitmap() {
  sombrel::WindowDc screen(nullptr);
  // The screen DC is used because a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with that would lose the colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen.get(), 3, 2);
  sombrel::UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
  sombrel::SelectionScope selection(dc.get(), bitmap);
  for (int i = 0; i < 6; ++i) ::SetPixel(dc.get(), i % 3, i / 3, kBitmapColours[i]);
  return bitmap;
}

// A 32-bit DIB section whose fourth bytes are all zero, as GDI leaves them.
HBITMAP DibSection(bool top_down) {
  BITMAPINFO info{};
  // A negative height makes the first row in memory the top one; a positive height makes it the
  // bottom one.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, top_down ? -2 : 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* p = static_cast<uint32_t*>(bits);
  // If creation failed, p is null and nothing is written; the null handle is then caught by the
  // caller's assertion.
  for (int i = 0; p && i < 6; ++i) {
    // For i = 1, the top row's second pixel, a bottom-up section gives row 1 and so p[4]; a
    // top-down one gives p[1].
    int row = top_down ? i / 3 : 1 - i / 3;
    COLORREF c = kBitmapColours[i];
    // COLORREF keeps red in its low byte but the DIB keeps blue there, so RGB(10, 20, 30) is
    // stored as 0x000A141E.
    p[row * 3 + i % 3] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  }
  return bitmap;
}

TEST(ImageFromBitmap, TakesThePixelsOpaque) {
  const struct {
    const char* name;
    std::function<HBITMAP()> make;
  } cases[] = {
      {"compatible bitmap", CompatibleBitmap},
      {"bottom-up DIB section", [] { return DibSection(false); }},
      {"top-down DIB section", [] { return DibSection(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sombrel::UniqueBitmap bitmap(c.make());
    ASSERT_TRUE(bitmap);
    CImage image;
    ASSERT_TRUE(image.CreateFromHBITMAP(bitmap.get(), nullptr));
    bitmap.reset();  // the image keeps its own copy
    ASSERT_EQ(image.GetWidth(), 3);
    ASSERT_EQ(image.GetHeight(), 2);
    auto pixels = PixelsOf(image);
    for (int i = 0; i < 6; ++i) {
      COLORREF c = kBitmapColours[i];
      // Full alpha is expected even from the DIB sections, whose fourth bytes are zero.
      uint32_t expected = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      EXPECT_EQ(pixels.At(i % 3, i / 3), expected) << "pixel " << i;
    }
  }
}

TEST(ImageFromBitmap, RefusesWhatIsNoBitmap) {
  CImage image;
  // Loading a picture first shows that a refused null handle also empties the image.
  ASSERT_TRUE(image.Load(Fixture("rgba_4x3.png").c_str()));
  EXPECT_FALSE(image.CreateFromHBITMAP(nullptr));
  EXPECT_FALSE(image.IsValid());
  // A brush is a live GDI object of the wrong kind, so a check for null alone would not refuse it.
  sombrel::UniqueBrush brush(::CreateSolidBrush(RGB(1, 2, 3)));
  EXPECT_FALSE(image.CreateFromHBITMAP(reinterpret_cast<HBITMAP>(brush.get())));
}

struct ResampleCase {
  const char* name;
  int width, height;
  std::vector<uint32_t> source;  // straight alpha
  int new_width, new_height;
  std::vector<uint32_t> expected;  // premultiplied
};

TEST(ImageResample, InterpolatesBetweenPixelCentres) {
  // Output pixel x samples the source at (x + 0.5) * old / new - 0.5, clamped to the edge pixels.
  // Widening 2 to 4 samples at -0.25, 0.25, 0.75 and 1.25, giving 0, 0x40, 0xBF and 0xFF.
  // Narrowing 4 to 2 samples at 0.5 and 2.5, giving (0 + 100) / 2 = 0x32 and (200 + 250) / 2 =
  // 0xE1.
  const ResampleCase cases[] = {
      {"widening", 2, 1, {0xFF000000, 0xFFFFFFFF}, 4, 1, {0xFF000000, 0xFF404040, 0xFFBFBFBF, 0xFFFFFFFF}},
      {"heightening", 1, 2, {0xFF000000, 0xFFFFFFFF}, 1, 4, {0xFF000000, 0xFF404040, 0xFFBFBFBF, 0xFFFFFFFF}},
      {"narrowing", 4, 1, {0xFF000000, 0xFF646464, 0xFFC8C8C8, 0xFFFAFAFA}, 2, 1, {0xFF323232, 0xFFE1E1E1}},
      // Alpha is interpolated too, and the black of the invisible pixel does
      // not darken the red: straight interpolation would give 0xBF8F0000.
      {"towards transparency", 2, 1, {0xFFFF0000, 0x00000000}, 4, 1, {0xFFFF0000, 0xBFBF0000, 0x40400000, 0x00000000}},
  };
  for (const ResampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    CImage image;
    ASSERT_TRUE(MakeImage(&image, c.width, c.height, c.source));
    ASSERT_TRUE(image.Resample(c.new_width, c.new_height, 0));
    ASSERT_EQ(image.GetWidth(), c.new_width);
    ASSERT_EQ(image.GetHeight(), c.new_height);
    EXPECT_EQ(PixelsOf(image).argb, c.expected);
  }
}

TEST(ImageResample, NewSizeKeepsTheCorners) {
  CImage image;
  ASSERT_TRUE(image.Load(Fixture("rgba_4x3.png").c_str()));
  ASSERT_TRUE(image.Resample(7, 5));
  auto pixels = PixelsOf(image);
  ASSERT_EQ(pixels.width, 7);
  ASSERT_EQ(pixels.height, 5);
  // Corner centres fall outside the outermost source centres, for example 0.5 * 4 / 7 - 0.5 =
  // -0.21, so they clamp to the corner pixel and stay unblended.
  EXPECT_EQ(pixels.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(pixels.At(0, 4), 0xFF000000u);
  EXPECT_EQ(pixels.At(6, 4), 0x40004040u);
}

TEST(ImageResample, RefusesAndKeepsThePicture) {
  CImage image;
  ASSERT_TRUE(image.Load(Fixture("rgba_4x3.png").c_str()));
  // The rows cover a zero and a negative side, an unsupported mode, and sizes whose pixel or byte
  // counts do not fit in 32 bits. Unlike a failed Crop, a refusal leaves the image as it was, so
  // one image serves them all.
  const int refused[][3] = {{0, 3, 0}, {4, -1, 0}, {8, 6, 1}, {100000, 100000, 0}, {INT_MAX, 1, 0}};
  for (const auto& r : refused) {
    SCOPED_TRACE(testing::Message() << r[0] << " x " << r[1] << " mode " << r[2]);
    EXPECT_FALSE(image.Resample(r[0], r[1], r[2]));
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 3);
  }
  CImage empty;
  EXPECT_FALSE(empty.Resample(2, 2));
}

}  // namespace

namespace {

// Images that share one picture: whatever one of them does later, the
// other still shows the picture they shared, and a whole crop shares too.
TEST(ImageShare, WhatOneHolderDoesNeverReachesTheOther) {
  using Change = std::function<void(CImage*)>;
  // The results of the changes are ignored, because only the holder that was not changed is
  // checked.
  const struct {
    const char* name;
    Change change;
  } cases[] = {
      {"cropped into itself", [](CImage* image) { image->Crop(1, 1, 3, 2, image); }},
      {"cropped whole into itself", [](CImage* image) { image->Crop(0, 0, 4, 3, image); }},
      {"resampled", [](CImage* image) { image->Resample(7, 5); }},
      {"scaled", [](CImage* image) { image->Scale(8, 6); }},
      {"scaled by cells", [](CImage* image) { image->ScaleCells(2, 1, 3, 3); }},
      {"destroyed", [](CImage* image) { image->Destroy(); }},
      {"loaded with another picture", [](CImage* image) { image->Load(Fixture("bgr_2x2.bmp").c_str()); }},
      {"moved from", [](CImage* image) { CImage taken(std::move(*image)); }},
      {"given another picture", [](CImage* image) { MakeImage(image, 1, 1, {0xFF00FF00}); }},
  };
  CImage original;
  ASSERT_TRUE(original.Load(Fixture("rgba_4x3.png").c_str()));
  const std::vector<uint32_t> pixels = PixelsOf(original).argb;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each change is tried from both ends, as neither the giver nor the receiver of a share may
    // affect the other.
    for (bool changeTheSharer : {true, false}) {
      SCOPED_TRACE(changeTheSharer ? "the one shared with changes" : "the one it was shared from changes");
      CImage source;
      original.Share(&source);
      CImage sharer;
      source.Share(&sharer);
      CImage wholeCrop;
      ASSERT_TRUE(source.Crop(0, 0, 4, 3, &wholeCrop));
      c.change(changeTheSharer ? &sharer : &source);
      const CImage& other = changeTheSharer ? source : sharer;
      EXPECT_EQ(PixelsOf(other).argb, pixels);
      EXPECT_EQ(PixelsOf(wholeCrop).argb, pixels);
    }
  }
  EXPECT_EQ(PixelsOf(original).argb, pixels);

  // Sharing nothing leaves nothing; sharing into itself keeps the picture.
  CImage empty, target;
  // The target holds a pixel first, so sharing from an empty image has to drop it.
  ASSERT_TRUE(MakeImage(&target, 1, 1, {0xFF0000FF}));
  empty.Share(&target);
  EXPECT_FALSE(target.IsValid());
  original.Share(&original);
  EXPECT_EQ(PixelsOf(original).argb, pixels);
}

// Threads that share and let go of one picture at once leave it whole and
// freed exactly once (a miscounted holder crashes or shows stale pixels).
TEST(ImageShare, ThreadsShareOnePictureSafely) {
  CImage original;
  ASSERT_TRUE(original.Load(Fixture("rgba_4x3.png").c_str()));
  const std::vector<uint32_t> pixels = PixelsOf(original).argb;
  // Each thread gets its own Job, so ok has a single writer and is read here only after the wait.
  struct Job {
    const CImage* source;
    bool ok = true;
  };
  auto run = [](void* parameter) -> DWORD {
    Job* job = static_cast<Job*>(parameter);
    CImage held[4];
    for (int i = 0; i < 20000; ++i) {
      // From the fifth pass on, the slot may still hold the picture from four passes earlier, so
      // sharing into it can also let go of a hold.
      job->source->Share(&held[i % 4]);
      // This empties the slot that the next pass fills, mixing shares into empty slots with shares
      // over held ones.
      if (i % 3 == 0) held[(i + 1) % 4].Destroy();
      if (held[i % 4].GetWidth() != 4) job->ok = false;
    }
    return 0;
  };
  Job jobs[8];
  HANDLE threads[8] = {};
  for (int i = 0; i < 8; ++i) {
    // The source must be set before CreateThread, since the thread may start running at once.
    jobs[i].source = &original;
    threads[i] = ::CreateThread(nullptr, 0, run, &jobs[i], 0, nullptr);
    ASSERT_NE(threads[i], nullptr);
  }
  ::WaitForMultipleObjects(8, threads, TRUE, INFINITE);
  for (int i = 0; i < 8; ++i) {
    ::CloseHandle(threads[i]);
    EXPECT_TRUE(jobs[i].ok) << i;
  }
  EXPECT_EQ(PixelsOf(original).argb, pixels);
}

}  // namespace
