// The button object as the host sees it: its stream, its info record and
// its properties.
#include <gtest/gtest.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <cstring>
#include <string>

#include "core/module_state.h"
#include "core/shutdown_btn.h"
#include "support/host_double.h"
#include "support/memory_stream.h"
#include "ui/plugin_module.h"

using sombrel::CShutdownBtn;
using testing_support::HostCall;
using testing_support::HostDouble;
using testing_support::MemoryStream;
using testing_support::PutText;
using testing_support::PutU16;
using testing_support::PutU32;
using testing_support::StreamBytes;

namespace {

// Owns the reference a new button starts with. The button's last release still calls its host, so
// a test declares its HostDouble before the ButtonRef, which is then destroyed first, or detaches
// the host before the end.
struct ButtonRef {
  CShutdownBtn* p = new CShutdownBtn();
  ~ButtonRef() {
    if (p) p->Release();
  }
  CShutdownBtn* operator->() const { return p; }
};

std::vector<unsigned char> Saved(CShutdownBtn* button) {
  IStream* s = MemoryStream();
  button->SaveSettings(s);
  auto bytes = StreamBytes(s);
  s->Release();
  return bytes;
}

// Drops the result of LoadSettings; FailedAndShortReadsEndTheStream checks that value itself.
void Load(CShutdownBtn* button, const std::vector<unsigned char>& bytes) {
  IStream* s = MemoryStream(bytes);
  button->LoadSettings(s);
  s->Release();
}

// A stream with the given version whose every field is set.
std::vector<unsigned char> FullStream(DWORD version, const char* icon = "C:\\icons\\x.ico,3",
                                      const char* skin = "Blue\\sombrelskin.ini", WORD hotKey = 0x0651) {
  // Layout by offset: version at 0, actions at 4, last action at 8, icon location at 12, skin path
  // at 272, hot key at 532, in all 534 bytes. The layout is the same whatever version is passed,
  // so tests for older versions cut the result or leave the surplus as trailing bytes.
  std::vector<unsigned char> b;
  PutU32(b, version);
  PutU32(b, 0x05);
  PutU32(b, 0x04);
  PutText(b, icon, 260);
  PutText(b, skin, 260);
  PutU16(b, hotKey);
  return b;
}

// Gives the button non-default texts and hot key, so a load shows what it
// clears, reads or keeps.
void Prime(CShutdownBtn* button) {
  // Version 4, so that each field is read. The texts and the hot key differ from FullStream's
  // defaults, but the actions (5) and last action (4) are the same.
  Load(button, FullStream(4, "old.ico", "Old\\sombrelskin.ini", 0x0241));
}

}  // namespace

// Compares whole streams, so the field order, the padding of the empty texts and the version
// written are pinned along with the values: 3 * 4 + 2 * 260 + 2 = 534 bytes.
TEST(ButtonStream, NewButtonSavesTheDefaults) {
  ButtonRef b;
  std::vector<unsigned char> expected;
  PutU32(expected, 4);
  PutU32(expected, CShutdownBtn::kDefaultActions);  // every action and the question
  PutU32(expected, 2);
  PutText(expected, "", 260);
  PutText(expected, "", 260);
  PutU16(expected, 0);
  ASSERT_EQ(expected.size(), 534u);
  EXPECT_EQ(Saved(b.p), expected);
}

TEST(ButtonStream, RoundTripWritesZerosAfterTheTerminator) {
  ButtonRef a;
  Load(a.p, FullStream(4));
  auto bytes = Saved(a.p);
  // FullStream pads its texts with zeros, so a stray byte behind a terminator in the saved stream
  // would break this equality.
  EXPECT_EQ(bytes, FullStream(4));
  ButtonRef b;
  Load(b.p, bytes);
  EXPECT_STREQ(b->iconLocation(), "C:\\icons\\x.ico,3");
  EXPECT_STREQ(b->skinPath(), "Blue\\sombrelskin.ini");
  EXPECT_EQ(b->hotKey(), 0x0651);
}

// A stream and what a primed button must hold after loading it. "Old\\sombrelskin.ini" and 0x0241
// stand for fields kept from Prime, an empty text for one that was cleared.
struct VersionCase {
  const char* name;
  std::vector<unsigned char> stream;
  DWORD actions, lastAction;
  const char* icon;
  const char* skin;
  WORD hotKey;
};

TEST(ButtonStream, VersionRules) {
  // Cutting at 12 leaves the three header numbers; cutting at 272 leaves the header and the icon
  // location.
  auto cut = [](std::vector<unsigned char> v, size_t n) {
    v.resize(n);
    return v;
  };
  const VersionCase cases[] = {
      // Old versions know no texts: both become empty, the hot key stays.
      {"v0", cut(FullStream(0), 12), 5, 4, "", "", 0x0241},
      {"v1", cut(FullStream(1), 12), 5, 4, "", "", 0x0241},
      {"v1 with trailing bytes", FullStream(1), 5, 4, "", "", 0x0241},
      // Version 2 adds the icon location only.
      {"v2", cut(FullStream(2), 272), 5, 4, "C:\\icons\\x.ico,3", "Old\\sombrelskin.ini", 0x0241},
      {"v3", FullStream(3), 5, 4, "C:\\icons\\x.ico,3", "Blue\\sombrelskin.ini", 0x0651},
      {"v4", FullStream(4), 5, 4, "C:\\icons\\x.ico,3", "Blue\\sombrelskin.ini", 0x0651},
      {"v5 reads as v4", FullStream(5), 5, 4, "C:\\icons\\x.ico,3", "Blue\\sombrelskin.ini", 0x0651},
      {"huge version compares unsigned", FullStream(0x80000000u), 5, 4, "C:\\icons\\x.ico,3",
       "Blue\\sombrelskin.ini", 0x0651},
      // An empty stream is version 0: numbers kept, texts cleared.
      {"empty", {}, 5, 4, "", "", 0x0241},
      // Cut before the skin path: icon read, the rest unchanged.
      {"v4 cut after icon", cut(FullStream(4), 272), 5, 4, "C:\\icons\\x.ico,3", "Old\\sombrelskin.ini", 0x0241},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonRef b;
    // The empty stream's expected 5 and 4 come from here, since that stream has no numbers of its
    // own.
    Prime(b.p);
    Load(b.p, c.stream);
    EXPECT_EQ(b->actions(), c.actions);
    EXPECT_EQ(b->lastAction(), c.lastAction);
    EXPECT_STREQ(b->iconLocation(), c.icon);
    EXPECT_STREQ(b->skinPath(), c.skin);
    EXPECT_EQ(b->hotKey(), c.hotKey);
  }
}

// Without Prime the kept numbers are the constructor's, which shows that an empty stream does not
// reset them to zero.
TEST(ButtonStream, EmptyStreamKeepsTheDefaults) {
  ButtonRef b;
  Load(b.p, {});
  EXPECT_EQ(b->actions(), CShutdownBtn::kDefaultActions);
  EXPECT_EQ(b->lastAction(), 2u);
}

TEST(ButtonStream, CutHeaderKeepsTheBytesNotRead) {
  ButtonRef b;  // actions 0xBF, last action 2
  std::vector<unsigned char> s;
  PutU32(s, 4);
  // The stream ends after six bytes. Of the actions, 0x000000BF before, the two low bytes are
  // replaced by 11 22 in little-endian order, which gives 0x2211; the last action is not reached.
  s.push_back(0x11);
  s.push_back(0x22);  // half of actions
  Load(b.p, s);
  EXPECT_EQ(b->actions(), 0x2211u);  // low bytes read, high bytes as they were (0)
  EXPECT_EQ(b->lastAction(), 2u);
}

TEST(ButtonStream, UnterminatedTextsAreCutToTheirField) {
  std::vector<unsigned char> s;
  PutU32(s, 4);
  PutU32(s, 1);
  PutU32(s, 1);
  // Each text fills its field to the last byte, so the final character has to give way to the
  // terminator and 259 remain. The hot key check shows that the cut does not shift the field that
  // follows.
  s.insert(s.end(), 260, 'a');  // no terminator
  s.insert(s.end(), 260, 'b');
  PutU16(s, 0x0241);
  ButtonRef b;
  Load(b.p, s);
  EXPECT_EQ(std::string(b->iconLocation()), std::string(259, 'a'));
  EXPECT_EQ(std::string(b->skinPath()), std::string(259, 'b'));
  EXPECT_EQ(b->hotKey(), 0x0241);
  // What is saved again is terminated too.
  auto saved = Saved(b.p);
  // 12 + 259 = 271 is the last byte of the icon field, and 272 + 259 = 531 the last of the skin
  // field.
  EXPECT_EQ(saved[12 + 259], 0);
  EXPECT_EQ(saved[272 + 259], 0);
}

namespace {

// A stream over fixed bytes whose reads misbehave as a damaged or foreign
// stream may: at most `chunk` bytes a call, or a failure at read number
// `failAt` that still scribbles over the whole buffer and claims it filled it.
class AwkwardStream : public IStream {
 public:
  // Calls are numbered from 0, so a failAt of -1 never fails. A chunk of 1000 is larger than the
  // longest field, 260 bytes, and so leaves the reads whole.
  AwkwardStream(std::vector<unsigned char> bytes, ULONG chunk, int failAt, bool overReport = false)
      : bytes_(std::move(bytes)), chunk_(chunk), failAt_(failAt), overReport_(overReport) {}

  HRESULT STDMETHODCALLTYPE Read(void* out, ULONG size, ULONG* read) override {
    const int call = calls_++;
    if (call == failAt_) {
      // The buffer is spoiled and the count claims success, so a loader that trusts either instead
      // of the HRESULT takes in 0xCC bytes.
      std::memset(out, 0xCC, size);
      if (read) *read = size;
      return STG_E_READFAULT;
    }
    // The smallest of the size asked for, the chunk and the bytes left, so the copy stays inside
    // both buffers. At the end of the data n is 0 and the answer is S_FALSE.
    ULONG n = size < chunk_ ? size : chunk_;
    if (n > bytes_.size() - at_) n = static_cast<ULONG>(bytes_.size() - at_);
    std::memcpy(out, bytes_.data() + at_, n);
    at_ += n;
    // The claim goes 40 bytes past the caller's buffer, though only n bytes were copied. A loader
    // that used it as an index or a length would leave its field.
    if (read) *read = overReport_ ? size + 40 : n;
    return n == size ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are fixed because the test's array owns the stream; a Release must not delete it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  std::vector<unsigned char> bytes_;
  // Neither the position nor the call number is ever reset, so a stream serves one load and each
  // case brings its own.
  size_t at_ = 0;
  ULONG chunk_;
  int failAt_;
  bool overReport_;
  int calls_ = 0;
};

}  // namespace

TEST(ButtonStream, FailedAndShortReadsEndTheStream) {
  // 3 + 150 + 10 = 163 characters, longer than the 100-byte chunk, so a short read ends inside the
  // text and its remaining 63 characters are what a careless loader would take for the skin path.
  const std::string longIcon = "C:\\" + std::string(150, 'i') + "\\power.ico";
  const std::vector<unsigned char> full = FullStream(4, longIcon.c_str(), "New\\sombrelskin.ini", 0x0651);
  // With 3-byte reads the version arrives as 04 00 00, which still makes 4, so the old texts are
  // kept and not cleared as they are for version 0. The short read ends the stream, and the
  // actions stay 0xBF.
  struct Case {
    const char* name;
    AwkwardStream stream;
    DWORD actions, lastAction;
    std::string icon, skin;
    WORD hotKey;
  } cases[] = {
      // Reads 0 to 2 are the header, 3 and 4 the texts, 5 the hot key.
      {"fails at the icon", AwkwardStream(full, 1000, 3), 5, 4, "old.ico", "Old\\sombrelskin.ini", 0x0241},
      {"fails at the actions", AwkwardStream(full, 1000, 1), 0xBF, 2, "old.ico", "Old\\sombrelskin.ini", 0x0241},
      {"fails at the hot key", AwkwardStream(full, 1000, 5), 5, 4, longIcon, "New\\sombrelskin.ini", 0x0241},
      // A failing version read is an empty stream: version 0.
      {"fails at the version", AwkwardStream(full, 1000, 0), 0xBF, 2, "", "", 0x0241},
      // The icon's tail never becomes the skin path.
      {"short reads of 100 bytes", AwkwardStream(full, 100, -1), 5, 4, longIcon.substr(0, 100),
       "Old\\sombrelskin.ini", 0x0241},
      {"short reads of 3 bytes", AwkwardStream(full, 3, -1), 0xBF, 2, "old.ico", "Old\\sombrelskin.ini", 0x0241},
      // More bytes claimed than asked for: only the field's worth counts.
      {"over-reported reads", AwkwardStream(full, 1000, -1, true), 5, 4, longIcon, "New\\sombrelskin.ini", 0x0651},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonRef b;
    // The default header, and texts and a hot key to see what is kept.
    std::vector<unsigned char> before = FullStream(4, "old.ico", "Old\\sombrelskin.ini", 0x0241);
    // Offsets 4 and 8 are the low bytes of the actions and the last action. 0xBF and 2 replace 5
    // and 4, so a header that was kept can be told from one that was read.
    before[4] = 0xBF, before[8] = 2;
    Load(b.p, before);
    // A damaged stream is not reported to the host: the load answers S_OK and keeps what it could
    // read.
    EXPECT_EQ(b->LoadSettings(&c.stream), S_OK);
    EXPECT_EQ(b->actions(), c.actions);
    EXPECT_EQ(b->lastAction(), c.lastAction);
    EXPECT_EQ(b->iconLocation(), c.icon);
    EXPECT_EQ(b->skinPath(), c.skin);
    EXPECT_EQ(b->hotKey(), c.hotKey);
  }
}

// Cut at 15, the stream holds the header and the three characters "D:\\" without a terminator.
// Written over the old text they would read "D:\\Icons\\Power.ico". The version 1 stream in
// between catches a clearing that zeroes just the first byte, which those characters would
// overwrite again.
TEST(ButtonStream, AShortTextLeavesNothingOfTheOldOneBehindIt) {
  auto cut = [](std::vector<unsigned char> v, size_t n) {
    v.resize(n);
    return v;
  };
  struct Case {
    const char* name;
    std::vector<std::vector<unsigned char>> streams;
  } cases[] = {
      {"through a version 1 stream",
       {FullStream(4, "C:\\Icons\\Power.ico"), FullStream(1), cut(FullStream(2, "D:\\"), 15)}},
      {"straight after a full one", {FullStream(4, "C:\\Icons\\Power.ico"), cut(FullStream(2, "D:\\"), 15)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonRef b;
    for (const auto& stream : c.streams) Load(b.p, stream);
    EXPECT_STREQ(b->iconLocation(), "D:\\");
    auto saved = Saved(b.p);
    // The whole 260-byte field is compared, since iconLocation() stops at the first zero and would
    // hide leftovers behind it.
    std::vector<unsigned char> expected(260, 0);
    expected[0] = 'D', expected[1] = ':', expected[2] = '\\';
    EXPECT_EQ(std::vector<unsigned char>(saved.begin() + 12, saved.begin() + 272), expected);
  }
}

TEST(ButtonStream, LoadBindsTheHotKeyThroughTheHost) {
  HostDouble host;
  ButtonRef b;
  b->SetHost(&host);
  Load(b.p, FullStream(4));
  Load(b.p, FullStream(4, "", "", 0));
  // Each load binds once, and a hot key of 0 is passed on too, which takes the earlier binding
  // away. The exact list also shows that loading makes no other host call.
  EXPECT_EQ(host.calls, (std::vector<HostCall>{{"SetButtonHotKey", {2, 0x0651, 0}}, {"SetButtonHotKey", {2, 0, 0}}}));
}

TEST(ButtonLifecycle, DestructorReleasesTheHotKeyAndTheLiveCount) {
  HostDouble host;
  long before = sombrel::LiveObjects();
  // A plain pointer, because the test counts the references itself: a new button has one, AddRef
  // makes two, and the host must hear nothing until the second Release destroys the button.
  auto* b = new CShutdownBtn();
  EXPECT_EQ(sombrel::LiveObjects(), before + 1);
  b->SetHost(&host);
  EXPECT_EQ(b->AddRef(), 2u);
  EXPECT_EQ(b->Release(), 1u);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(b->Release(), 0u);
  EXPECT_EQ(host.calls, (std::vector<HostCall>{{"SetButtonHotKey", {2, 0, 0}}}));
  EXPECT_EQ(sombrel::LiveObjects(), before);
}

TEST(ButtonLifecycle, QueryInterface) {
  ButtonRef b;
  // Starts as a non-null value, so the null seen after the refusal must have been written by
  // QueryInterface.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(b->QueryInterface(IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(b->QueryInterface(qel::IID_IQelButton, &out), S_OK);
  EXPECT_EQ(out, static_cast<qel::IQelButton*>(b.p));
  EXPECT_EQ(b->QueryInterface(IID_IUnknown, &out), S_OK);
  // The two successful queries raised the count from 1 to 3. These releases bring it back to 1,
  // which ButtonRef gives up.
  EXPECT_EQ(b->Release(), 2u);
  EXPECT_EQ(b->Release(), 1u);
}

TEST(ButtonValues, StoredValuesAndReservedSlots) {
  ButtonRef b;
  DWORD handled = 0;
  EXPECT_EQ(b->SetState(7, &handled), S_OK);
  EXPECT_EQ(handled, 1u);
  EXPECT_EQ(b->stateValue(), 7u);
  EXPECT_EQ(b->SetCookie(0xC00C1E), S_OK);
  EXPECT_EQ(b->cookie(), 0xC00C1Eu);
  const LONG rect[4] = {1, 2, 33, 44};
  EXPECT_EQ(b->SetButtonRect(rect), S_OK);
  // The fifth element is a guard: property 2 must write four LONGs and nothing behind them.
  LONG back[5] = {0, 0, 0, 0, 0x5A5A};
  EXPECT_EQ(b->GetProperty(2, 0, back), S_OK);
  EXPECT_EQ(std::memcmp(back, rect, sizeof(rect)), 0);
  EXPECT_EQ(back[4], 0x5A5A);
  EXPECT_EQ(b->Reserved1(), S_OK);
  EXPECT_EQ(b->Reserved2(), S_OK);
  EXPECT_EQ(b->Reserved3(), S_OK);
  EXPECT_EQ(b->Reserved4(), S_FALSE);
  EXPECT_EQ(b->Reserved5(), S_FALSE);
  EXPECT_EQ(b->Reserved6(), S_OK);
  EXPECT_EQ(b->Reserved7(), S_FALSE);
}

// The limits are 255 and 259 characters, one less than fields of 256 and 260, which leaves the
// terminator its place.
TEST(ButtonValues, LongTextsAreCutToTheirFields) {
  ButtonRef b;
  std::string longTitle(400, 't');
  b->SetTitle(longTitle.c_str());
  EXPECT_EQ(std::string(b->title()), std::string(255, 't'));
  std::string longIcon(400, 'i');
  b->SetIcon(longIcon.c_str());
  EXPECT_EQ(std::string(b->iconLocation()), std::string(259, 'i'));
}

TEST(ButtonInfo, FlagsInTheirOrder) {
  ButtonRef b;
  b->SetTitle("Sombrel");
  qel::ButtonInfo info;
  // The 0xCC pattern makes a field that GetInfo wrote distinguishable from one it left alone,
  // which zeros would not do for the null icon.
  std::memset(&info, 0xCC, sizeof(info));
  info.flags = 0x01 | 0x02 | 0x08 | 0x40;
  EXPECT_EQ(b->GetInfo(&info), S_OK);
  EXPECT_EQ(info.width, 32u);
  EXPECT_EQ(info.height, 37u);
  EXPECT_EQ(info.icon, nullptr);
  EXPECT_STREQ(info.title, "Sombrel");
  // Untouched fields keep what the host had there.
  EXPECT_EQ(info.reserved[0], 0xCCCCCCCCu);

  // Clearing and asking for the icon together: the icon wins.
  HostDouble host;
  b->SetHost(&host);
  std::memset(&info, 0xCC, sizeof(info));
  info.flags = 0x08 | 0x10;
  b->GetInfo(&info);
  EXPECT_NE(info.icon, nullptr);
  EXPECT_NE(reinterpret_cast<UINT_PTR>(info.icon), static_cast<UINT_PTR>(0xCCCCCCCCCCCCCCCCull));

  std::memset(&info, 0xCC, sizeof(info));
  // 0x40 alone must not touch the size or the icon. The casts to UINT_PTR cut the pattern to the
  // pointer's width, so the comparison holds in 32-bit and 64-bit builds.
  info.flags = 0x40;
  b->GetInfo(&info);
  EXPECT_EQ(info.width, 0xCCCCCCCCu);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(info.icon), static_cast<UINT_PTR>(0xCCCCCCCCCCCCCCCCull));
  // The host goes first here: the button's last release must not call it.
  b->SetHost(nullptr);
}

TEST(ButtonProperties, Table) {
  ButtonRef b;
  b->SetTitle("Sombrel");
  Load(b.p, FullStream(4, "", "", 0x0652));

  struct Case {
    DWORD number;
    HRESULT result;
  };
  // Properties 1 and 5 write a single DWORD of 1; the refused numbers must leave the caller's
  // memory as it was. out[1] shows that nothing is written past the first DWORD.
  for (Case c : {Case{1, S_OK}, Case{5, S_OK}, Case{3, S_FALSE}, Case{0, S_FALSE}, Case{6, S_FALSE},
                 Case{21, S_FALSE}, Case{26, S_FALSE}, Case{30, S_FALSE}, Case{0xFFFFFFFF, S_FALSE}}) {
    SCOPED_TRACE(c.number);
    DWORD out[4] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
    EXPECT_EQ(b->GetProperty(c.number, 0, out), c.result);
    EXPECT_EQ(out[0], c.result == S_OK ? 1u : 0xAAAAu);
    EXPECT_EQ(out[1], 0xAAAAu);
  }

  qel::ButtonDescription d;
  // The fill shows that the reserved field is not written. The second parameter, 0x1234, comes
  // back in the argument field, and the hot key is the one loaded above.
  std::memset(&d, 0xEE, sizeof(d));
  EXPECT_EQ(b->GetProperty(4, 0x1234, &d), S_OK);
  EXPECT_EQ(d.reserved, 0xEEEEEEEEu);
  EXPECT_EQ(std::wstring(d.title), L"Sombrel");
  EXPECT_EQ(d.hotKey, 0x0652);
  EXPECT_EQ(d.argument, 0x1234u);

  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(b->GetProperty(22, 0, &p), S_OK);
  EXPECT_EQ(p, nullptr);

  // The caller owns the copy and has to free it with CoTaskMemFree.
  WCHAR* copy = nullptr;
  EXPECT_EQ(b->GetProperty(24, 0, &copy), S_OK);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::wstring(copy), L"Sombrel");
  ::CoTaskMemFree(copy);
}

TEST(ButtonDefaultIcon, LibraryPathWithTheIconsIdOrTheLocation) {
  ButtonRef b;
  char buffer[260];
  char module[MAX_PATH];
  ::GetModuleFileNameA(sombrel::PluginModule(), module, sizeof(module));
  EXPECT_EQ(b->GetDefaultIcon(buffer), S_OK);
  EXPECT_EQ(std::string(buffer), std::string(module) + ",-1009");
  // An icon picker given that location finds the icon.
  char file[260];
  lstrcpyA(file, buffer);
  // PathParseIconLocationA cuts the text at the comma, which is why it works on a copy. It returns
  // -1009, and ExtractIconExA takes such a negative index as a resource identifier, not a
  // position.
  const int index = ::PathParseIconLocationA(file);
  HICON large = nullptr, small = nullptr;
  EXPECT_GE(::ExtractIconExA(file, index, &large, &small, 1), 1u);
  EXPECT_NE(large, nullptr);
  if (large) ::DestroyIcon(large);
  if (small) ::DestroyIcon(small);
  // A location that has been set comes back letter for letter, in its own case and without an
  // index added.
  b->SetIcon("D:\\pictures\\power.PNG");
  b->GetDefaultIcon(buffer);
  EXPECT_STREQ(buffer, "D:\\pictures\\power.PNG");
  EXPECT_EQ(b->GetDefaultIcon(nullptr), S_OK);
}

TEST(ButtonDefaultIcon, SetIconTellsTheHost) {
  HostDouble host;
  ButtonRef b;
  b->SetHost(&host);
  b->SetIcon("shell32.dll,3");
  // The order counts: the change is announced before the refresh is asked for. A null location,
  // tried below after the record is cleared, causes neither call.
  EXPECT_EQ(host.Names(), (std::vector<std::string>{"NotifyChanged", "RefreshButton"}));
  EXPECT_EQ(host.calls[1].args, std::vector<DWORD>{2});
  host.Clear();
  b->SetIcon(nullptr);
  EXPECT_TRUE(host.calls.empty());
}

TEST(ButtonResourceModule, OnlyTheOneLanguageModuleVersionIsAccepted) {
  struct Case {
    const char* file;
    bool accepted;
  } cases[] = {
      {"language_accepted.dll", true},
      {"language_later.dll", false},
      {"language_none.dll", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    HMODULE module = ::LoadLibraryA(c.file);
    ASSERT_NE(module, nullptr);
    ButtonRef b;
    // S_OK comes back for a refused module as well, so only resourceModule() shows the outcome:
    // the plug-in's own module stays selected. The button is set back to that module before the
    // library is freed, so it does not keep a handle to an unloaded one.
    EXPECT_EQ(b->SetResourceModule(0, module), S_OK);
    EXPECT_EQ(b->resourceModule(), c.accepted ? module : sombrel::PluginModule());
    // NULL always selects the plug-in's own module again.
    EXPECT_EQ(b->SetResourceModule(0, nullptr), S_OK);
    EXPECT_EQ(b->resourceModule(), sombrel::PluginModule());
    ::FreeLibrary(module);
  }
}
