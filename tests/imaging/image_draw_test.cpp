// The premultiplied bitmap and drawing over a known background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/image.h"
#include "imaging/imaging_context.h"
#include "imaging/premultiplied_image.h"
#include "imaging/image_test_util.h"
#include "support/screen.h"
#include "ui/handle.h"

using imaging_test::Fixture;
using imaging_test::MakeImage;
using sombrel::CImage;
using testing_support::Canvas;
using testing_support::Near;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

TEST(ImagePremultiplied, BottomUpBitmapOfTruncatedProducts) {
  CImage image;
  ASSERT_TRUE(image.Load(Fixture("rgba_4x3.png").c_str()));
  sombrel::UniqueBitmap bitmap(image.CreatePremultipliedBitmap());
  ASSERT_TRUE(bitmap);
  DIBSECTION dib{};
  ASSERT_EQ(::GetObjectA(bitmap.get(), sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
  EXPECT_EQ(dib.dsBmih.biWidth, 4);
  EXPECT_EQ(dib.dsBmih.biHeight, 3);  // positive: bottom-up
  EXPECT_EQ(dib.dsBmih.biPlanes, 1);
  EXPECT_EQ(dib.dsBmih.biBitCount, 32);
  EXPECT_EQ(dib.dsBmih.biCompression, static_cast<DWORD>(BI_RGB));
  const auto* bits = static_cast<const uint32_t*>(dib.dsBm.bmBits);
  ASSERT_NE(bits, nullptr);
  // The first stored row is the picture's bottom row.
  EXPECT_EQ(bits[0], 0xFF000000u);
  EXPECT_EQ(bits[3], 0x40004040u);
  // (200, 100, 50) at alpha 100: 78.4, 39.2 and 19.6 truncate to 78, 39, 19.
  EXPECT_EQ(bits[8 + 3], 0x644E2713u);
  EXPECT_EQ(bits[8 + 2], 0x00000000u);

  CImage empty;
  EXPECT_EQ(empty.CreatePremultipliedBitmap(), nullptr);
}

struct Probe {
  int x, y;
  COLORREF colour;
};

struct BlendCase {
  const char* name;
  int width, height;
  std::vector<uint32_t> pixels;  // straight alpha
  int x, y, cx, cy;
  std::vector<Probe> probes;
};

const std::vector<uint32_t> kQuadrants = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000};

TEST(ImageDrawAlpha, BlendsOverTheBackground) {
  const BlendCase cases[] = {
      {"half red over white", 1, 1, {0x80FF0000}, 2, 2, -1, -1,
       {{2, 2, RGB(255, 127, 127)}, {3, 2, kWhite}, {2, 3, kWhite}, {1, 1, kWhite}}},
      {"opaque, half and transparent pixels", 3, 1, {0xFF0000FF, 0x8000FF00, 0x00FF0000}, 1, 1, 0, 0,
       {{1, 1, RGB(0, 0, 255)}, {2, 1, RGB(127, 255, 127)}, {3, 1, kWhite}, {4, 1, kWhite}}},
      {"stretched four times", 2, 2, kQuadrants, 4, 4, 8, 8,
       {{4, 4, RGB(255, 0, 0)}, {11, 4, RGB(0, 255, 0)}, {4, 11, RGB(0, 0, 255)}, {11, 11, RGB(0, 0, 0)},
        {3, 3, kWhite}, {12, 12, kWhite}}},
      {"stretched in width only", 2, 2, kQuadrants, 0, 0, 6, -1,
       {{0, 0, RGB(255, 0, 0)}, {5, 0, RGB(0, 255, 0)}, {5, 1, RGB(0, 0, 0)}, {6, 0, kWhite}, {0, 2, kWhite}}},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    CImage image;
    ASSERT_TRUE(MakeImage(&image, c.width, c.height, c.pixels));
    Canvas canvas(16, 16, kWhite);
    EXPECT_EQ(image.DrawAlpha(canvas.dc(), c.x, c.y, c.cx, c.cy), 1);
    for (const Probe& p : c.probes)
      EXPECT_TRUE(Near(canvas.At(p.x, p.y), p.colour, 2))
          << "at (" << p.x << "," << p.y << "): " << std::hex << canvas.At(p.x, p.y);
  }
}

TEST(ImageDrawAlpha, RectGivesPlaceAndSize) {
  CImage image;
  ASSERT_TRUE(MakeImage(&image, 1, 1, {0xFF0000FF}));
  Canvas canvas(10, 10, kWhite);
  EXPECT_EQ(image.DrawAlphaRect(canvas.dc(), RECT{3, 4, 7, 6}), 1);
  const Probe probes[] = {{3, 4, RGB(0, 0, 255)}, {6, 5, RGB(0, 0, 255)}, {7, 5, kWhite},
                          {3, 6, kWhite},         {2, 4, kWhite},         {3, 3, kWhite}};
  for (const Probe& p : probes) EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << "at (" << p.x << "," << p.y << ")";
}

TEST(ImageDrawAlpha, NothingToDrawFallsBackAndDrawsNothing) {
  CImage empty;
  Canvas canvas(4, 4, kWhite);
  EXPECT_EQ(empty.DrawAlpha(canvas.dc(), 0, 0), 0);
  EXPECT_EQ(empty.DrawAlphaRect(canvas.dc(), RECT{0, 0, 4, 4}), 0);
  EXPECT_EQ(canvas.At(0, 0), kWhite);
  CImage image;
  ASSERT_TRUE(image.Load(Fixture("rgba_4x3.png").c_str()));
  EXPECT_EQ(image.DrawAlpha(nullptr, 0, 0), 0);
}

// A canvas with a pattern, so that a blend shows what it mixed in.
void Pattern(Canvas& canvas, int width, int height) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) ::SetPixel(canvas.dc(), x, y, RGB(x * 13 % 256, y * 29 % 256, (x * y) % 256));
}

// The one AlphaBlend of the whole premultiplied picture that every way of
// drawing must equal.
void BlendOnce(HDC dc, const CImage& image, int x, int y, int cx, int cy) {
  sombrel::UniqueBitmap bitmap(image.CreatePremultipliedBitmap());
  sombrel::UniqueMemoryDc memory(::CreateCompatibleDC(dc));
  sombrel::SelectionScope selected(memory.get(), bitmap.get());
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::AlphaBlend(dc, x, y, cx, cy, memory.get(), 0, 0, image.GetWidth(), image.GetHeight(), blend);
}

// Opaque pictures are copied, parts are made of what the DC can show, a
// scope lends its surface, a kept picture blends as it is: the pixels are
// those of one blend all the same, stretched or not, for a picture with
// see-through pixels and for one without.
TEST(ImageDrawAlpha, EveryWayOfDrawingGivesThePixelsOfOneBlend) {
  std::vector<uint32_t> opaque, seeThrough;
  for (int i = 0; i < 5 * 4; ++i) {
    const uint32_t colour = (static_cast<uint32_t>(i * 37 % 256) << 16) | ((i * 91 % 256) << 8) | (i * 53 % 256);
    opaque.push_back(0xFF000000u | colour);
    seeThrough.push_back((static_cast<uint32_t>(i * 255 / 19) << 24) | colour);
  }
  struct Place {
    const char* name;
    int canvas, x, y, cx, cy;
  } places[] = {
      {"own size", 16, 3, 2, 5, 4},
      {"stretched", 16, 1, 1, 13, 9},
      {"into a smaller surface", 4, -2, -1, 5, 4},
  };
  for (const auto* pixels : {&opaque, &seeThrough}) {
    CImage image;
    ASSERT_TRUE(MakeImage(&image, 5, 4, *pixels));
    sombrel::CPremultipliedImage kept;
    ASSERT_TRUE(kept.Create(image));
    for (const Place& p : places) {
      for (int way = 0; way < 4; ++way) {
        SCOPED_TRACE(std::string(pixels == &opaque ? "opaque, " : "see-through, ") + p.name + ", way " +
                     std::to_string(way));
        Canvas expected(p.canvas, p.canvas), drawn(p.canvas, p.canvas);
        Pattern(expected, p.canvas, p.canvas);
        Pattern(drawn, p.canvas, p.canvas);
        BlendOnce(expected.dc(), image, p.x, p.y, p.cx, p.cy);
        const RECT dest{p.x, p.y, p.x + p.cx, p.y + p.cy};
        if (way == 0) {
          EXPECT_EQ(image.DrawAlpha(drawn.dc(), p.x, p.y, p.cx, p.cy), 1);
        } else if (way == 1) {
          sombrel::CImagingContext imaging;
          EXPECT_EQ(image.DrawAlpha(drawn.dc(), p.x, p.y, p.cx, p.cy, nullptr, false, &imaging), 1);
        } else if (way == 2) {
          EXPECT_TRUE(kept.Draw(drawn.dc(), dest, kept.Whole()));
        } else if (p.cx == 5 && p.cy == 4) {
          // In two parts, each at its own size.
          EXPECT_TRUE(image.DrawAlphaPart(drawn.dc(), p.x, p.y, RECT{0, 0, 5, 2}));
          EXPECT_TRUE(image.DrawAlphaPart(drawn.dc(), p.x, p.y + 2, RECT{0, 2, 5, 4}));
        } else {
          continue;
        }
        EXPECT_EQ(drawn.Snapshot().bgra, expected.Snapshot().bgra);
      }
    }
  }
}

TEST(ImageDraw, CopiesColoursWithoutBlending) {
  CImage image;
  ASSERT_TRUE(image.Load(Fixture("rgba_4x3.png").c_str()));
  Canvas canvas(8, 8, kWhite);
  EXPECT_EQ(image.Draw(canvas.dc(), 1, 1), 1);
  EXPECT_EQ(canvas.At(1, 1), RGB(255, 0, 0));
  // The transparent pixel's own colour: the plain drawing does not blend.
  EXPECT_EQ(canvas.At(3, 1), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(4, 3), RGB(0, 255, 255));
  EXPECT_EQ(canvas.At(5, 1), kWhite);
}

TEST(ImageDraw, ClipsAndSmoothsThenRestoresTheDc) {
  CImage image;
  ASSERT_TRUE(MakeImage(&image, 2, 2, kQuadrants));
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "halftone" : "plain");
    Canvas canvas(8, 8, kWhite);
    int mode_before = ::GetStretchBltMode(canvas.dc());
    RECT clip{0, 0, 4, 8};
    image.Draw(canvas.dc(), 0, 0, 8, 8, &clip, smooth);
    // Wine's HALFTONE mixes colours well inside each stretched pixel, so only
    // the plain mode is held to exact colours; both must paint inside the clip.
    EXPECT_NE(canvas.At(1, 1), kWhite);
    if (!smooth) {
      EXPECT_EQ(canvas.At(1, 1), RGB(255, 0, 0));
      EXPECT_EQ(canvas.At(1, 6), RGB(0, 0, 255));
      EXPECT_EQ(canvas.At(3, 3), RGB(255, 0, 0));
    }
    EXPECT_EQ(canvas.At(4, 1), kWhite);
    EXPECT_EQ(canvas.At(6, 6), kWhite);
    // The caller's DC keeps its own clipping and stretch mode.
    EXPECT_EQ(::GetStretchBltMode(canvas.dc()), mode_before);
    RECT all{0, 0, 8, 8};
    ::FillRect(canvas.dc(), &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.At(6, 6), RGB(0, 0, 0));
  }
}

}  // namespace
