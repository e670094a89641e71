// Scaling for other DPIs: the high-quality scaler (whichever way it goes),
// cell-by-cell scaling of strips and sheets, and the plug-in's art chosen
// and sized for a DPI.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/dpi_art.h"
#include "imaging/image.h"
#include "imaging/image_test_util.h"
#include "imaging/pixel_buffer.h"
#include "imaging/pixel_scaler.h"
#include "imaging/wic_decoder.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "ui/plugin_module.h"

using imaging_test::MakeImage;
using imaging_test::PixelsOf;
using namespace sombrel;

namespace {

// Straight BGRA pixels from 0xAARRGGBB values.
std::unique_ptr<PixelBuffer> Buffer(int width, int height, const std::vector<uint32_t>& argb, bool alpha = true) {
  std::unique_ptr<PixelBuffer> b = PixelBuffer::Allocate(width, height);
  for (size_t i = 0; i < argb.size(); ++i) {
    b->bgra[i * 4 + 0] = static_cast<uint8_t>(argb[i]);
    b->bgra[i * 4 + 1] = static_cast<uint8_t>(argb[i] >> 8);
    b->bgra[i * 4 + 2] = static_cast<uint8_t>(argb[i] >> 16);
    b->bgra[i * 4 + 3] = static_cast<uint8_t>(argb[i] >> 24);
  }
  b->hasAlpha = alpha;
  return b;
}

const uint8_t* At(const PixelBuffer& b, int x, int y) { return b.Row(y) + static_cast<size_t>(x) * 4; }

using Scaler = std::function<std::unique_ptr<PixelBuffer>(const PixelBuffer&, int, int)>;

struct ScalerCase {
  const char* name;
  Scaler scale;
};

// What any scaler must do, nearest neighbour included: the size asked for,
// a flat picture kept flat, refusals.
class EveryScaler : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(EveryScaler, GivesTheSizeKeepsFlatColourAndRefusesNonsense) {
  const Scaler& scale = GetParam().scale;
  std::unique_ptr<PixelBuffer> flat = Buffer(4, 3, std::vector<uint32_t>(12, 0xFF3366CCu));
  for (SIZE to : {SIZE{6, 5}, SIZE{2, 1}, SIZE{4, 3}, SIZE{13, 7}}) {
    std::unique_ptr<PixelBuffer> out = scale(*flat, to.cx, to.cy);
    ASSERT_TRUE(out) << to.cx << " x " << to.cy;
    EXPECT_EQ(out->width, to.cx);
    EXPECT_EQ(out->height, to.cy);
    for (int y = 0; y < out->height; ++y)
      for (int x = 0; x < out->width; ++x) {
        const uint8_t* p = At(*out, x, y);
        EXPECT_NEAR(p[0], 0xCC, 1);
        EXPECT_NEAR(p[1], 0x66, 1);
        EXPECT_NEAR(p[2], 0x33, 1);
        EXPECT_EQ(p[3], 255);
      }
  }
  EXPECT_FALSE(scale(*flat, 0, 3));
  EXPECT_FALSE(scale(*flat, 3, -1));
  EXPECT_FALSE(scale(*flat, 100000, 100000)) << "past what one picture may hold";
}

INSTANTIATE_TEST_SUITE_P(Paths, EveryScaler,
                         ::testing::Values(ScalerCase{"Wic", [](const PixelBuffer& in, int w, int h) { return ScalePixelsWithWic(in, w, h); }},
                                           ScalerCase{"Filter", &ScalePixelsWithFilter},
                                           ScalerCase{"Chosen", [](const PixelBuffer& in, int w, int h) { return ScalePixels(in, w, h); }}),
                         [](const ::testing::TestParamInfo<ScalerCase>& info) { return std::string(info.param.name); });

// What the chosen scaler (the system's where it interpolates, ours where it
// does not) and our filter must also do: mix, never pick.
class SmoothScaler : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(SmoothScaler, ReducingAveragesInsteadOfDroppingPixels) {
  // Black and white columns halved: nearest neighbour keeps one colour.
  std::vector<uint32_t> stripes;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) stripes.push_back(x % 2 ? 0xFFFFFFFFu : 0xFF000000u);
  std::unique_ptr<PixelBuffer> out = GetParam().scale(*Buffer(8, 4, stripes), 4, 2);
  ASSERT_TRUE(out);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_GT(At(*out, x, y)[1], 90) << x << "," << y;
      EXPECT_LT(At(*out, x, y)[1], 165) << x << "," << y;
    }
}

TEST_P(SmoothScaler, EnlargingBlendsAnEdgeAndKeepsItsSides) {
  // Two black columns, two white, to 1.5 times: the outer pixels keep their
  // colour, the ones at the edge lie between, and nothing overshoots.
  std::vector<uint32_t> edge;
  for (int x = 0; x < 4; ++x) edge.push_back(x < 2 ? 0xFF000000u : 0xFFFFFFFFu);
  std::unique_ptr<PixelBuffer> out = GetParam().scale(*Buffer(4, 1, edge), 6, 1);
  ASSERT_TRUE(out);
  EXPECT_LT(At(*out, 0, 0)[1], 16);
  EXPECT_GT(At(*out, 5, 0)[1], 239);
  int between = 0;
  for (int x = 0; x < 6; ++x) {
    const int v = At(*out, x, 0)[1];
    if (v > 16 && v < 239) ++between;
    if (x > 0) {
      EXPECT_GE(v + 2, At(*out, x - 1, 0)[1]) << "rises monotonically at " << x;
    }
  }
  EXPECT_GE(between, 1);
}

TEST_P(SmoothScaler, TransparentNeighboursDoNotDarkenAnEdge) {
  // A white square on fully transparent black: every pixel that is seen at
  // all after scaling is white; only its alpha fades.
  std::vector<uint32_t> square(36, 0x00000000u);
  for (int y = 2; y < 4; ++y)
    for (int x = 2; x < 4; ++x) square[y * 6 + x] = 0xFFFFFFFFu;
  std::unique_ptr<PixelBuffer> out = GetParam().scale(*Buffer(6, 6, square), 9, 9);
  ASSERT_TRUE(out);
  int partial = 0;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const uint8_t* p = At(*out, x, y);
      if (p[3] < 8) continue;
      if (p[3] < 248) ++partial;
      EXPECT_GT(p[0], 240) << x << "," << y;
      EXPECT_GT(p[2], 240) << x << "," << y;
    }
  EXPECT_GT(partial, 0) << "the edge is soft";
}

TEST_P(SmoothScaler, ATransparentColourBecomesRealAlpha) {
  // No alpha plane, one pixel of the transparent colour: scaled, its
  // neighbours are part see-through, which only an alpha plane can say.
  std::vector<uint32_t> pixels(16, 0xFF808080u);
  pixels[5] = 0x00FF00FFu;
  std::unique_ptr<PixelBuffer> out = GetParam().scale(*Buffer(4, 4, pixels, false), 6, 6);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->hasAlpha);
  std::unique_ptr<PixelBuffer> opaque = GetParam().scale(*Buffer(4, 4, std::vector<uint32_t>(16, 0xFF808080u), false), 6, 6);
  ASSERT_TRUE(opaque);
  EXPECT_FALSE(opaque->hasAlpha) << "an opaque picture stays one";
}

INSTANTIATE_TEST_SUITE_P(Paths, SmoothScaler,
                         ::testing::Values(ScalerCase{"Filter", &ScalePixelsWithFilter},
                                           ScalerCase{"Chosen", [](const PixelBuffer& in, int w, int h) { return ScalePixels(in, w, h); }}),
                         [](const ::testing::TestParamInfo<ScalerCase>& info) { return std::string(info.param.name); });

TEST(ScaleCells, EveryCellScalesOnItsOwnSoRowsNeverBleed) {
  // A strip of three rows (red, green, blue) plus a remainder row, as a
  // button strip 3n + 1 high: the remainder is dropped, no row takes a
  // colour from the next.
  const uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  std::vector<uint32_t> strip;
  for (int r = 0; r < 10; ++r)
    for (int x = 0; x < 4; ++x) strip.push_back(r < 9 ? colours[r / 3] : 0xFFFFFFFFu);
  CImage image;
  ASSERT_TRUE(MakeImage(&image, 4, 10, strip));
  ASSERT_TRUE(image.ScaleCells(1, 3, 6, 5));
  ASSERT_EQ(image.GetWidth(), 6);
  ASSERT_EQ(image.GetHeight(), 15);
  const imaging_test::Premultiplied pixels = PixelsOf(image);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_TRUE(imaging_test::NearArgb(pixels.At(x, y), colours[y / 5], 1)) << x << "," << y;

  // A sheet of two columns: the left cell's colour stays left.
  std::vector<uint32_t> sheet;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) sheet.push_back(x < 2 ? colours[0] : colours[2]);
  CImage twoCells;
  ASSERT_TRUE(MakeImage(&twoCells, 4, 2, sheet));
  ASSERT_TRUE(twoCells.ScaleCells(2, 1, 3, 3));
  const imaging_test::Premultiplied cells = PixelsOf(twoCells);
  for (int x = 0; x < 6; ++x) EXPECT_TRUE(imaging_test::NearArgb(cells.At(x, 1), colours[x < 3 ? 0 : 2], 1)) << x;

  EXPECT_FALSE(twoCells.ScaleCells(0, 1, 3, 3));
  EXPECT_FALSE(twoCells.ScaleCells(7, 1, 3, 3)) << "cells narrower than a pixel";
  EXPECT_EQ(twoCells.GetWidth(), 6) << "kept after a refusal";
}

// ---------------------------------------------------------------- the plug-in's art

TEST(DpiArt, TheNearestDrawingAtOrAboveTheDpi) {
  const struct {
    UINT dpi;
    int percent;
  } cases[] = {{72, 100}, {96, 100}, {97, 150}, {120, 150}, {144, 150}, {145, 200}, {192, 200}, {288, 200}};
  for (const auto& c : cases) EXPECT_EQ(ArtPercent(c.dpi), c.percent) << c.dpi;
}

TEST(DpiArt, EachDrawingIsItsCellsAtItsScale) {
  // What render-art writes: every cell of a sheet or strip, and a plain
  // picture, is its 100 % size times the scale, rounded half up.
  const struct {
    ArtIds ids;
    int columns, rows;
  } pictures[] = {
      {{IDP_ICON_SHEET, IDP_ICON_SHEET_150, IDP_ICON_SHEET_200}, sombrel::kSheetColumnCount, 3},
      {{IDP_BACKGROUND, IDP_BACKGROUND_150, IDP_BACKGROUND_200}, 1, 1},
      {{IDP_CAPTION, IDP_CAPTION_150, IDP_CAPTION_200}, 1, 1},
      {{IDP_LOGO, IDP_LOGO_150, IDP_LOGO_200}, 1, 1},
      {{IDP_CANCEL, IDP_CANCEL_150, IDP_CANCEL_200}, 1, 3},
      {{IDP_ABOUT, IDP_ABOUT_150, IDP_ABOUT_200}, 1, 1},
      {{IDP_CONFIRM, IDP_CONFIRM_150, IDP_CONFIRM_200}, 1, 1},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.ids.at100);
    CImage base, at150, at200;
    ASSERT_TRUE(base.LoadPngResource(PluginModule(), p.ids.at100));
    ASSERT_TRUE(at150.LoadPngResource(PluginModule(), p.ids.at150));
    ASSERT_TRUE(at200.LoadPngResource(PluginModule(), p.ids.at200));
    const int cw = base.GetWidth() / p.columns, ch = base.GetHeight() / p.rows;
    EXPECT_EQ(at150.GetWidth(), p.columns * ((cw * 3 + 1) / 2));
    EXPECT_EQ(at150.GetHeight(), p.rows * ((ch * 3 + 1) / 2));
    EXPECT_EQ(at200.GetWidth(), p.columns * cw * 2);
    EXPECT_EQ(at200.GetHeight(), p.rows * ch * 2);
  }
}

TEST(DpiArt, LoadsTheDrawingAsItIsAtItsDpiAndScalesItBetween) {
  const ArtIds sheet{IDP_ICON_SHEET, IDP_ICON_SHEET_150, IDP_ICON_SHEET_200};
  const struct {
    UINT dpi;
    int cell;  // the sheet's icons
  } cases[] = {{96, 32}, {120, 40}, {144, 48}, {168, 56}, {192, 64}, {240, 80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    CImage image;
    ASSERT_TRUE(LoadArt(PluginModule(), sheet, c.dpi, &image, sombrel::kSheetColumnCount, 3));
    EXPECT_EQ(image.GetWidth(), sombrel::kSheetColumnCount * c.cell);
    EXPECT_EQ(image.GetHeight(), 3 * c.cell);
  }
  // At 144 DPI the picture is the 150 % drawing itself, pixel for pixel.
  CImage loaded, drawn;
  ASSERT_TRUE(LoadArt(PluginModule(), sheet, 144, &loaded, 6, 3));
  ASSERT_TRUE(drawn.LoadPngResource(PluginModule(), IDP_ICON_SHEET_150));
  EXPECT_EQ(PixelsOf(loaded).argb, PixelsOf(drawn).argb);

  CImage missing;
  EXPECT_FALSE(LoadArt(PluginModule(), ArtIds{9690, 9691, 9692}, 144, &missing));
  EXPECT_FALSE(missing.IsValid());
}

// The library's own pictures are made once for each DPI and shared after:
// a second load decodes nothing and shows the same pixels, a caller's
// change stays its own, and another DPI or module is a picture of its own.
TEST(DpiArt, TheLibrarysPicturesAreMadeOncePerDpiAndShared) {
  const ArtIds logo{IDP_LOGO, IDP_LOGO_150, IDP_LOGO_200};
  ForgetKeptArt();
  auto decodes = [](const std::function<void()>& load) {
    const long before = DecodedImageCount();
    load();
    return DecodedImageCount() - before;
  };
  CImage first;
  EXPECT_EQ(decodes([&] { ASSERT_TRUE(LoadArt(PluginModule(), logo, 120, &first)); }), 1);
  const std::vector<uint32_t> pixels = PixelsOf(first).argb;
  ASSERT_TRUE(first.Scale(3, 3));
  first.Destroy();

  const struct {
    const char* name;
    HMODULE module;
    UINT dpi;
    long decodes;
  } loads[] = {
      {"again, after the first caller changed its own", PluginModule(), 120, 0},
      {"at another DPI", PluginModule(), 192, 1},
      {"at that DPI again", PluginModule(), 192, 0},
      // The process's own file by a null handle: not the library's module.
      {"from another module", nullptr, 120, 1},
  };
  for (const auto& load : loads) {
    SCOPED_TRACE(load.name);
    CImage image;
    EXPECT_EQ(decodes([&] { LoadArt(load.module, logo, load.dpi, &image); }), load.decodes);
    if (load.dpi == 120 && load.module == PluginModule()) {
      EXPECT_EQ(PixelsOf(image).argb, pixels);
    }
  }
  EXPECT_EQ(KeptArtCount(), 2);

  ForgetKeptArt();
  EXPECT_EQ(KeptArtCount(), 0);
  CImage after;
  EXPECT_EQ(decodes([&] { ASSERT_TRUE(LoadArt(PluginModule(), logo, 120, &after)); }), 1);
  EXPECT_EQ(PixelsOf(after).argb, pixels);
  ForgetKeptArt();
}

}  // namespace
