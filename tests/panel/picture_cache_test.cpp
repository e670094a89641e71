// Skin pictures kept decoded between openings: what is kept, when a file is
// decoded again, and what the bound lets go.
#include <gtest/gtest.h>

#include <string>

#include "imaging/image.h"
#include "imaging/wic_decoder.h"
#include "panel/panel_fixture.h"
#include "panel/picture_cache.h"
#include "panel/skin.h"
#include "support/screen.h"
#include "ui/plugin_module.h"

using namespace sombrel;
using namespace panel_test::colours;
using panel_test::Solid;
using panel_test::TempSkin;
using testing_support::Canvas;

namespace {

constexpr ImageBound kAnySize{1u << 14, 1u << 14};

// A picture's size and the colour at its top-left, drawn over white.
struct Seen {
  int width;
  int height;
  COLORREF topLeft;
};

Seen Look(const CImage& image) {
  Canvas canvas(4, 4);
  image.Draw(canvas.dc(), 0, 0);
  return Seen{image.GetWidth(), image.GetHeight(), canvas.At(0, 0)};
}

// Loads through the cache and says how many decodes that took.
long LoadCounting(CPictureCache& cache, const std::string& path, CImage* image, bool* loaded = nullptr,
                  const ImageBound& bound = kAnySize) {
  const long before = DecodedImageCount();
  const bool ok = cache.Load(path.c_str(), bound, image);
  if (loaded) *loaded = ok;
  return DecodedImageCount() - before;
}

bool SetWriteTime(const std::string& path, const FILETIME& time) {
  HANDLE file = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool set = ::SetFileTime(file, nullptr, nullptr, &time) != FALSE;
  ::CloseHandle(file);
  return set;
}

WIN32_FILE_ATTRIBUTE_DATA FileData(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
  return data;
}

TEST(PictureCache, AFileLoadedAgainIsCopiedFromWhatWasKeptNotDecoded) {
  TempSkin folder("CacheHit");
  folder.WritePng("a.png", Solid(20, 10, kRed));
  const std::string path = folder.folderPath() + "a.png";
  CPictureCache cache(CPictureCache::kDefaultBytes);
  CImage first, again;
  EXPECT_EQ(LoadCounting(cache, path, &first), 1);
  EXPECT_EQ(LoadCounting(cache, path, &again), 0);
  const Seen seen = Look(again);
  EXPECT_EQ(seen.width, 20);
  EXPECT_EQ(seen.height, 10);
  EXPECT_EQ(seen.topLeft, RGB(255, 0, 0));
  EXPECT_EQ(cache.PicturesKept(), 1);
  EXPECT_EQ(cache.BytesKept(), 20u * 10u * 4u);
}

// An edited skin shows at once: a file whose size or last write changed is
// decoded again, and what was kept of its old content goes.
TEST(PictureCache, AFileEditedSinceIsDecodedAgain) {
  struct Edit {
    const char* name;
    int width;
    bool sameTime;  // the edit keeps the old write time (a size change alone)
  } edits[] = {
      {"same size, another write time", 20, false},
      {"another size, the same write time", 300, true},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    TempSkin folder("CacheEdited");
    folder.WritePng("a.png", Solid(20, 10, kRed));
    const std::string path = folder.folderPath() + "a.png";
    const WIN32_FILE_ATTRIBUTE_DATA old = FileData(path);
    FILETIME written = old.ftLastWriteTime;
    CPictureCache cache(CPictureCache::kDefaultBytes);
    CImage image;
    ASSERT_EQ(LoadCounting(cache, path, &image), 1);

    folder.WritePng("a.png", Solid(edit.width, 10, kBlue));
    // The system's clock may not have moved since the first write: the
    // times are set, not waited for.
    if (!edit.sameTime) {
      ULARGE_INTEGER later{};
      later.LowPart = written.dwLowDateTime;
      later.HighPart = written.dwHighDateTime;
      later.QuadPart += 10000000;  // a second
      written.dwLowDateTime = later.LowPart;
      written.dwHighDateTime = later.HighPart;
    }
    ASSERT_TRUE(SetWriteTime(path, written));
    // Deflate makes files of one colour the same length for close widths.
    ASSERT_EQ(FileData(path).nFileSizeLow != old.nFileSizeLow, edit.width != 20);
    EXPECT_EQ(LoadCounting(cache, path, &image), 1);
    const Seen seen = Look(image);
    EXPECT_EQ(seen.width, edit.width);
    EXPECT_EQ(seen.topLeft, RGB(0, 0, 255));
    EXPECT_EQ(cache.PicturesKept(), 1);
    EXPECT_EQ(cache.BytesKept(), static_cast<size_t>(edit.width) * 10u * 4u);
    EXPECT_EQ(LoadCounting(cache, path, &image), 0) << "the new content is kept in turn";
  }
}

TEST(PictureCache, TheLeastRecentlyUsedGoWhenTheBoundWouldBePassed) {
  TempSkin folder("CacheBound");
  const char* names[] = {"a.png", "b.png", "c.png", "d.png", "big.png"};
  for (const char* name : names) folder.WritePng(name, Solid(10, 10, kGreen));
  folder.WritePng("big.png", Solid(40, 10, kGreen));
  auto path = [&](const char* name) { return folder.folderPath() + name; };
  constexpr size_t kPicture = 10 * 10 * 4;
  CPictureCache cache(3 * kPicture);
  CImage image;
  for (const char* name : {"a.png", "b.png", "c.png"}) ASSERT_EQ(LoadCounting(cache, path(name), &image), 1);
  ASSERT_EQ(LoadCounting(cache, path("a.png"), &image), 0);  // a is now the latest used
  EXPECT_EQ(LoadCounting(cache, path("d.png"), &image), 1);  // b, the oldest, goes
  EXPECT_EQ(cache.PicturesKept(), 3);
  EXPECT_LE(cache.BytesKept(), 3 * kPicture);
  EXPECT_EQ(LoadCounting(cache, path("a.png"), &image), 0);
  EXPECT_EQ(LoadCounting(cache, path("c.png"), &image), 0);
  EXPECT_EQ(LoadCounting(cache, path("d.png"), &image), 0);
  EXPECT_EQ(LoadCounting(cache, path("b.png"), &image), 1) << "b was let go";

  // One larger than the whole bound is shown but never kept, and empties
  // nothing for its sake.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(LoadCounting(cache, path("big.png"), &image), 1);
  EXPECT_EQ(Look(image).width, 40);
  EXPECT_EQ(cache.PicturesKept(), 3);
}

// What a caller does to its picture (a skin scales its strips in place)
// never reaches the picture kept for the next caller.
TEST(PictureCache, ACallerChangingItsPictureLeavesTheKeptOneAsItWas) {
  TempSkin folder("CacheCopy");
  folder.WritePng("a.png", Solid(20, 10, kRed));
  const std::string path = folder.folderPath() + "a.png";
  CPictureCache cache(CPictureCache::kDefaultBytes);
  CImage first;
  ASSERT_EQ(LoadCounting(cache, path, &first), 1);
  ASSERT_TRUE(first.Scale(5, 5));
  CImage second;
  ASSERT_EQ(LoadCounting(cache, path, &second), 0);
  ASSERT_TRUE(second.Crop(0, 0, 3, 3, &second));
  second.Destroy();
  CImage third;
  ASSERT_EQ(LoadCounting(cache, path, &third), 0);
  const Seen seen = Look(third);
  EXPECT_EQ(seen.width, 20);
  EXPECT_EQ(seen.height, 10);
  EXPECT_EQ(seen.topLeft, RGB(255, 0, 0));
}

// Nothing is kept of what does not load, and a kept picture is still held
// against the bound of the caller at hand.
TEST(PictureCache, WhatDoesNotLoadIsNotKeptAndTheBoundHoldsForAKeptPicture) {
  TempSkin folder("CacheRefused");
  folder.WritePng("a.png", Solid(20, 10, kRed));
  folder.WriteFile("text.png", "not a picture at all");
  struct Case {
    const char* name;
    std::string path;
    ImageBound bound;
    bool loads;
    int kept;  // pictures kept after it
  } cases[] = {
      {"a missing file", folder.folderPath() + "missing.png", kAnySize, false, 0},
      {"a file that is no picture", folder.folderPath() + "text.png", kAnySize, false, 0},
      {"a folder", folder.folderPath(), kAnySize, false, 0},
      {"a picture", folder.folderPath() + "a.png", kAnySize, true, 1},
      {"that picture, kept, beyond a smaller bound", folder.folderPath() + "a.png", ImageBound{19, 10}, false, 1},
      {"that picture within its bound", folder.folderPath() + "a.png", ImageBound{20, 10}, true, 1},
  };
  CPictureCache cache(CPictureCache::kDefaultBytes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CImage image;
    bool loaded = false;
    LoadCounting(cache, c.path, &image, &loaded, c.bound);
    EXPECT_EQ(loaded, c.loads);
    EXPECT_EQ(image.IsValid(), c.loads);
    EXPECT_EQ(cache.PicturesKept(), c.kept);
  }
  CImage image;
  EXPECT_EQ(LoadCounting(cache, folder.folderPath() + "a.png", &image), 0) << "refused for one bound, still kept";
  cache.Clear();
  EXPECT_EQ(cache.PicturesKept(), 0);
  EXPECT_EQ(cache.BytesKept(), 0u);
}

// The skins themselves: a panel opened again with the same file skin
// decodes nothing, and shows the skin's new picture once it is edited.
TEST(PictureCache, ASkinLoadedAgainDecodesNothingUntilItsFileChanges) {
  TempSkin folder("CacheSkin");
  folder.WritePng("bg.png", Solid(40, 30, kRed));
  folder.WritePng("strip.png", Solid(12, 30, kBlue));
  folder.WritePng("cancel.png", Solid(12, 30, kBlack));
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\nTurnOff=strip.png\r\nCancel=cancel.png\r\n");
  SkinPictureCache().Clear();
  struct Step {
    const char* name;
    int backgroundWidth;  // 0: the files are left as they are
    long decodes;
  } steps[] = {
      {"first", 0, 3},
      {"again", 0, 0},
      {"background edited", 50, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.backgroundWidth) folder.WritePng("bg.png", Solid(step.backgroundWidth, 30, kGreen));
    const long before = DecodedImageCount();
    CSkin skin;
    skin.Load(folder.skinPath().c_str());
    EXPECT_EQ(DecodedImageCount() - before, step.decodes);
    ASSERT_FALSE(skin.isBuiltIn());
    Canvas canvas(10, 10);
    SIZE size{};
    skin.Layout(canvas.dc(), PluginModule(), kTurnOff, &size);
    EXPECT_EQ(size.cx, step.backgroundWidth ? step.backgroundWidth : 40);
    RECT turnOff{};
    ASSERT_TRUE(skin.GetButtonRect(kTurnOff, &turnOff));
    EXPECT_EQ(turnOff.right - turnOff.left, 12);
  }
  SkinPictureCache().Clear();
}

}  // namespace
