// Decoding: every format by its content, resources, bad data, and the COM
// state of the calling thread.
#include <gtest/gtest.h>
#include <objbase.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "imaging/image.h"
#include "imaging/imaging_context.h"
#include "imaging/wic_decoder.h"
#include "imaging/image_test_util.h"
#include "res/resource.h"
#include "support/device_names.h"
#include "support/heap.h"

using imaging_test::Fixture;
using imaging_test::NearArgb;
using imaging_test::PixelsOf;
using imaging_test::ReadFile;
using imaging_test::TempFile;
using sombrel::CImage;
using sombrel::CImagingContext;
using sombrel::DecodedImageCount;
using sombrel::kImageFormatPng;

namespace {

struct Point {
  int x, y;
  uint32_t argb;  // premultiplied, as drawn
};

struct DecodeCase {
  const char* file;
  int width, height;
  int tolerance;
  std::vector<Point> points;
};

// The 4 x 3 PNG: distinct colours in every corner, half, zero and partial
// alpha, so that row order, channel order and premultiplication all show.
const std::vector<Point> kRgbaPoints = {
    {0, 0, 0xFFFF0000}, {1, 0, 0x80008000}, {2, 0, 0x00000000}, {3, 0, 0x644E2713},
    {1, 1, 0xFF28323C}, {0, 2, 0xFF000000}, {2, 2, 0xFFFFFF00}, {3, 2, 0x40004040},
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.file; }

class DecodeByContent : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeByContent, GivesSizeAndPixels) {
  const DecodeCase& c = GetParam();
  CImage image;
  // Always the PNG code: what the caller expects must not matter.
  ASSERT_TRUE(image.Load(Fixture(c.file).c_str(), kImageFormatPng));
  EXPECT_TRUE(image.IsValid());
  ASSERT_EQ(image.GetWidth(), c.width);
  ASSERT_EQ(image.GetHeight(), c.height);
  auto pixels = PixelsOf(image);
  ASSERT_EQ(pixels.width, c.width);
  for (const Point& p : c.points)
    EXPECT_TRUE(NearArgb(pixels.At(p.x, p.y), p.argb, c.tolerance))
        << "at (" << p.x << "," << p.y << "): " << std::hex << pixels.At(p.x, p.y) << " expected " << p.argb;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DecodeByContent,
    ::testing::Values(
        DecodeCase{"rgba_4x3.png", 4, 3, 0, kRgbaPoints},
        DecodeCase{"png_named.bmp", 4, 3, 0, kRgbaPoints},
        DecodeCase{"bgr_2x2.bmp", 2, 2, 0, {{0, 0, 0xFFFF0000}, {1, 0, 0xFF00FF00}, {0, 1, 0xFF0000FF}, {1, 1, 0xFFFFFF00}}},
        // The GIF's transparent index becomes a fully transparent pixel.
        DecodeCase{"transparent_3x2.gif", 3, 2, 0,
                   {{0, 0, 0xFFFF0000}, {1, 0, 0x00000000}, {2, 0, 0xFF0000FF}, {0, 1, 0xFF00FF00}, {2, 1, 0x00000000}}},
        DecodeCase{"photo_16x8.jpg", 16, 8, 4, {{0, 0, 0xFFC82828}, {15, 7, 0xFFC82828}}},
        // 16, 32 and 24 pixels in that order: the largest, not the first, is taken.
        DecodeCase{"icon.ico", 32, 32, 0, {{0, 0, 0xFF0000FF}, {31, 31, 0xFF0000FF}}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) {
      std::string name = info.param.file;
      for (char& ch : name)
        if (ch == '.') ch = '_';
      return name;
    });

TEST(ImageResource, LoadsByContentAndRefusesWhatIsNoImage) {
  HMODULE module = ::GetModuleHandleA(nullptr);
  CImage image;
  ASSERT_TRUE(image.LoadPngResource(module, imaging_test::kRgbaPngResource));
  EXPECT_EQ(image.GetWidth(), 4);
  EXPECT_EQ(PixelsOf(image).At(3, 0), 0x644E2713u);

  ASSERT_TRUE(image.LoadPngResource(module, imaging_test::kJpegAsPngResource));
  EXPECT_EQ(image.GetWidth(), 16);

  // Any resource handle will do, whatever its type.
  HRSRC rcdata = ::FindResourceA(module, MAKEINTRESOURCEA(imaging_test::kRgbaRcDataResource), RT_RCDATA);
  ASSERT_NE(rcdata, nullptr);
  ASSERT_TRUE(image.LoadResource(rcdata, kImageFormatPng, module));
  EXPECT_EQ(image.GetHeight(), 3);

  EXPECT_FALSE(image.LoadPngResource(module, imaging_test::kTextAsPngResource));
  EXPECT_FALSE(image.IsValid());
  ASSERT_TRUE(image.LoadPngResource(module, imaging_test::kRgbaPngResource));
  EXPECT_FALSE(image.LoadPngResource(module, imaging_test::kMissingResource));
  EXPECT_FALSE(image.IsValid());
  EXPECT_FALSE(image.LoadResource(nullptr, kImageFormatPng, module));
}

// Little-endian and big-endian writers for the hand-made headers below.
void Le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Be32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Be32(out, Crc32(out.data() + start, out.size() - start));
}

// A well-formed PNG header (valid CRC) for an RGBA picture of that size,
// with no pixel data behind it.
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Be32(ihdr, width);
  Be32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  PngChunk(png, "IHDR", ihdr);
  PngChunk(png, "IEND", {});
  return png;
}

std::vector<uint8_t> BmpHeader(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                               uint32_t palette_entries, size_t data_size) {
  std::vector<uint8_t> bmp = {'B', 'M'};
  uint32_t offset = 14 + 40 + palette_entries * 4;
  Le(bmp, static_cast<uint32_t>(offset + data_size), 4);
  Le(bmp, 0, 4);
  Le(bmp, offset, 4);
  Le(bmp, 40, 4);
  Le(bmp, static_cast<uint32_t>(width), 4);
  Le(bmp, static_cast<uint32_t>(height), 4);
  Le(bmp, 1, 2);
  Le(bmp, bits, 2);
  Le(bmp, compression, 4);
  Le(bmp, static_cast<uint32_t>(data_size), 4);
  Le(bmp, 2835, 4);
  Le(bmp, 2835, 4);
  Le(bmp, palette_entries, 4);
  Le(bmp, 0, 4);
  for (uint32_t i = 0; i < palette_entries; ++i) Le(bmp, 0x00808080, 4);
  return bmp;
}

// A complete, valid run-length BMP whose decoded pixels need just over the
// size limit, though the file is small: only the limit refuses it.
std::vector<uint8_t> RleBmpJustOverLimit() {
  const int side = 8193;  // 8193 * 8193 * 4 > 256 MiB >= 8192 * 8192 * 4
  std::vector<uint8_t> data;
  for (int y = 0; y < side; ++y) {
    for (int left = side; left > 0; left -= 255) data.insert(data.end(), {static_cast<uint8_t>(left < 255 ? left : 255), 0});
    data.insert(data.end(), {0, 0});  // end of line
  }
  data.insert(data.end(), {0, 1});  // end of bitmap
  auto bmp = BmpHeader(side, side, 8, BI_RLE8, 1, data.size());
  bmp.insert(bmp.end(), data.begin(), data.end());
  return bmp;
}

std::vector<uint8_t> Prefix(const char* fixture, size_t n) {
  auto bytes = ReadFile(Fixture(fixture));
  bytes.resize(std::min(bytes.size(), n));
  return bytes;
}

std::vector<uint8_t> NoiseBytes() {
  std::vector<uint8_t> bytes;
  uint32_t x = 12345;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24));
  return bytes;
}

struct BadCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

// Each decode from memory makes a stream over a copy of the bytes; all of it
// must go with the decode, or every panel opening keeps its pictures twice.
TEST(ImageResource, DecodingFromMemoryLeavesNothingBehind) {
  HMODULE module = ::GetModuleHandleA(nullptr);
  HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(IDP_BACKGROUND), "PNG");
  ASSERT_NE(found, nullptr);
  const void* data = ::LockResource(::LoadResource(module, found));
  const DWORD size = ::SizeofResource(module, found);
  ASSERT_TRUE(data && size > 1000);
  for (int i = 0; i < 3; ++i) ASSERT_NE(sombrel::DecodeImageMemory(data, size), nullptr);
  const SIZE_T before = testing_support::HeapBytesInUse();
  for (int i = 0; i < 100; ++i) ASSERT_NE(sombrel::DecodeImageMemory(data, size), nullptr);
  const SIZE_T after = testing_support::HeapBytesInUse();
  EXPECT_LT(after > before ? after - before : 0, size * 10) << "about the picture's bytes stay behind per decode";
}

TEST(ImageBadData, GivesAnInvalidImage) {
  const BadCase cases[] = {
      {"empty file", {}},
      {"noise", NoiseBytes()},
      {"text", ReadFile(Fixture("not_an_image.txt"))},
      {"png cut inside its header", Prefix("rgba_4x3.png", 20)},
      {"png without pixel data", Prefix("rgba_4x3.png", 33)},
      {"png cut inside its pixel data", Prefix("rgba_4x3.png", 70)},
      {"png claiming 100000 x 100000", PngClaiming(100000, 100000)},
      {"png claiming 2^31-1 square", PngClaiming(0x7FFFFFFF, 0x7FFFFFFF)},
      {"bmp claiming 100000 x 100000", BmpHeader(100000, 100000, 24, BI_RGB, 0, 0)},
      {"bmp claiming 40000 x 40000 (32-bit size wraps)", BmpHeader(40000, 40000, 32, BI_RGB, 0, 0)},
      {"bmp just over the size limit", RleBmpJustOverLimit()},
      {"gif cut after its header", Prefix("transparent_3x2.gif", 13)},
      {"jpeg cut in half", Prefix("photo_16x8.jpg", 145)},
      {"ico cut inside its directory", Prefix("icon.ico", 30)},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file(c.bytes);
    CImage image;
    ASSERT_TRUE(image.Load(Fixture("rgba_4x3.png").c_str()));
    // A failed load must not keep the picture it replaced.
    EXPECT_FALSE(image.Load(file.path()));
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.CreatePremultipliedBitmap(), nullptr);
  }
}

TEST(ImageBadData, PathsThatNameNoImage) {
  const char* paths[] = {nullptr, "", "Z:\\no\\such\\folder\\picture.png",
                         "imaging_fixtures\\missing.png"};
  for (const char* path : paths) {
    SCOPED_TRACE(path ? path : "(null)");
    CImage image;
    EXPECT_FALSE(image.Load(path));
    EXPECT_FALSE(image.IsValid());
  }
  CImage folder;
  std::string dir = Fixture("");
  EXPECT_FALSE(folder.Load(dir.c_str()));
}

// Each of these opens, and a read of it never returns under Wine: the
// decode must refuse it from what the handle is, not wait on it.
TEST(ImageBadData, DevicesAndPipesAreNoImagesAndNeverBlock) {
  testing_support::SilentPipe pipe;
  ASSERT_TRUE(pipe.ready());
  for (const std::string& name : testing_support::DeviceNames(pipe, ".png")) {
    SCOPED_TRACE(name);
    auto loaded = std::make_shared<LONG>(-1);
    const bool finished = testing_support::FinishesWithin(10000, [name, loaded] {
      CImage image;
      const sombrel::ImageBound bound{64, 64};
      const bool any = image.Load(name.c_str()) || image.Load(name.c_str(), kImageFormatPng, bound);
      ::InterlockedExchange(loaded.get(), any ? 1 : 0);
    });
    ASSERT_TRUE(finished) << "the decode waits on the device";
    EXPECT_EQ(*loaded, 0);
  }
}

// A picture file beyond the size read whole is decoded from the file as it
// lies on disk, and a bound refuses a picture by its header alone.
TEST(ImageBound, LargeFilesDecodeAndPicturesBeyondABoundAreRefused) {
  const int width = 4200, height = 4100;  // 68.9 MB of 32-bit pixels: past 64 MiB
  std::vector<uint8_t> bmp = BmpHeader(width, -height, 32, BI_RGB, 0, static_cast<size_t>(width) * height * 4);
  const size_t header = bmp.size();
  bmp.resize(header + static_cast<size_t>(width) * height * 4, 0x40);
  for (size_t i = header + 3; i < bmp.size(); i += 4) bmp[i] = 0xFF;
  TempFile large(bmp);
  bmp.clear();
  bmp.shrink_to_fit();
  CImage image;
  ASSERT_TRUE(image.Load(large.path()));
  EXPECT_EQ(image.GetWidth(), width);
  EXPECT_EQ(image.GetHeight(), height);

  struct Case {
    const char* name;
    sombrel::ImageBound bound;
    bool admitted;
  } cases[] = {
      {"exactly the picture", {width, height}, true},
      {"one column short", {width - 1, height}, false},
      {"one row short", {width, height - 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(image.Load(large.path(), kImageFormatPng, c.bound), c.admitted);
    EXPECT_EQ(image.IsValid(), c.admitted);
  }
  // The header's claim is refused before any pixel is made, whatever the
  // container: an icon's frames are chosen within the bound too.
  TempFile claiming(PngClaiming(100000, 3));
  EXPECT_FALSE(image.Load(claiming.path(), kImageFormatPng, sombrel::ImageBound{4096, 4096}));
  EXPECT_TRUE(image.Load(Fixture("icon.ico").c_str(), kImageFormatPng, sombrel::ImageBound{4096, 4096}));
  const int largest = image.GetWidth();
  ASSERT_TRUE(image.Load(Fixture("icon.ico").c_str(), kImageFormatPng,
                         sombrel::ImageBound{static_cast<uint64_t>(largest - 1), static_cast<uint64_t>(largest - 1)}) ||
              largest <= 1);
  EXPECT_LT(image.GetWidth(), largest) << "a smaller frame of the icon within the bound";
}

// What the calling thread's COM looks like before a load, and what probe
// initialisations answer afterwards if the loads left it as it was.
struct ComCase {
  const char* name;
  bool init_before;
  DWORD mode;
  HRESULT probe_while_held;
};

// Loads alone, and given an imaging context (which shares one factory and
// enters an apartment only for a thread that has none).
TEST(ImageCom, LeavesTheThreadsApartmentAsItWas) {
  const ComCase cases[] = {
      {"thread without COM", false, COINIT_APARTMENTTHREADED, S_OK},
      {"single-threaded apartment", true, COINIT_APARTMENTTHREADED, S_FALSE},
      {"multithreaded apartment", true, COINIT_MULTITHREADED, S_FALSE},
  };
  for (const ComCase& c : cases) for (bool given : {false, true}) {
    SCOPED_TRACE(std::string(c.name) + (given ? ", given a context" : ""));
    bool file_loaded = false, resource_loaded = false;
    HRESULT while_held = E_FAIL, after_release = E_FAIL;
    long decodes = 0;
    std::thread worker([&] {
      HRESULT before = c.init_before ? ::CoInitializeEx(nullptr, c.mode) : E_FAIL;
      {
        std::unique_ptr<CImagingContext> imaging(given ? new CImagingContext : nullptr);
        const long decodedBefore = DecodedImageCount();
        CImage image;
        file_loaded = image.Load(Fixture("rgba_4x3.png").c_str(), sombrel::kImageFormatPng,
                                 sombrel::ImageBound{4, 3}, imaging.get());
        resource_loaded = image.LoadPngResource(::GetModuleHandleA(nullptr), imaging_test::kRgbaPngResource,
                                                imaging.get());
        decodes = DecodedImageCount() - decodedBefore;
      }
      // S_FALSE while the thread's own initialisation holds: the loads did
      // not undo it. S_OK once it is released: they leaked none of theirs.
      while_held = ::CoInitializeEx(nullptr, c.mode);
      if (SUCCEEDED(while_held)) ::CoUninitialize();
      if (SUCCEEDED(before)) ::CoUninitialize();
      after_release = ::CoInitializeEx(nullptr, c.mode);
      if (SUCCEEDED(after_release)) ::CoUninitialize();
    });
    worker.join();
    EXPECT_TRUE(file_loaded);
    EXPECT_TRUE(resource_loaded);
    EXPECT_EQ(decodes, 2);
    EXPECT_EQ(while_held, c.probe_while_held);
    EXPECT_EQ(after_release, S_OK);
  }
}

}  // namespace
