// The language modules as data files beside the plug-in: each holds a
// counterpart of every string and dialog of the plug-in and nothing the
// plug-in lacks, in its own language, with the version a host accepts, no
// code, letter keys that its labels and tips show, and its own caption and
// Cancel pictures at every scale.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "power/shutdown_action.h"
#include "res/resource.h"
#include "sombrel/identity.h"
#include "support/dialog_layout.h"
#include "support/language_modules.h"

namespace {

using testing_support::LanguageModule;

// The resource types in a module, and for each the names and their languages.
struct Inventory {
  // The languages are a set, so that a resource held in two languages is seen as two and not
  // hidden behind one of them.
  std::map<std::string, std::map<std::string, std::set<LANGID>>> byType;
};

// A resource name is either a string or a small number carried in the pointer itself, which must
// not be read as a string. Numbers become "#5" or "#1010"; the tests cut off the "#" to get the id
// back.
std::string NameOf(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return name;
}

// The innermost of three nested enumerations: types, then the names of each type, then the
// languages of each name. The param carries the address of the Inventory through all of them.
BOOL CALLBACK AddLanguage(HMODULE, LPCSTR type, LPCSTR name, WORD language, LONG_PTR param) {
  reinterpret_cast<Inventory*>(param)->byType[NameOf(type)][NameOf(name)].insert(language);
  // TRUE asks for the next entry; FALSE would end the enumeration early and leave the inventory
  // short.
  return TRUE;
}
BOOL CALLBACK AddName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param) {
  ::EnumResourceLanguagesA(module, type, name, AddLanguage, param);
  return TRUE;
}
BOOL CALLBACK AddType(HMODULE module, LPSTR type, LONG_PTR param) {
  ::EnumResourceNamesA(module, type, AddName, param);
  return TRUE;
}

// The enumeration calls back before it returns, so the address of the local inventory is valid
// throughout. The names are copied as strings, and the inventory does not depend on the module
// staying loaded.
Inventory InventoryOf(HMODULE module) {
  Inventory inventory;
  ::EnumResourceTypesA(module, AddType, reinterpret_cast<LONG_PTR>(&inventory));
  return inventory;
}

// A copy of a resource's bytes, empty when the module has no such resource. No language is asked
// for, so with several the system chooses; a locked resource needs no release of its own.
std::vector<unsigned char> Bytes(HMODULE module, LPCSTR name, LPCSTR type) {
  HRSRC r = ::FindResourceA(module, name, type);
  if (!r) return {};
  auto* p = static_cast<const unsigned char*>(::LockResource(::LoadResource(module, r)));
  if (!p) return {};
  return std::vector<unsigned char>(p, p + ::SizeofResource(module, r));
}

// The type here is a name and not a number, which is why the inventory lists it as "PNG" without a
// "#".
std::vector<unsigned char> PngBytes(HMODULE module, int id) { return Bytes(module, MAKEINTRESOURCEA(id), "PNG"); }

// Every string of the module's string tables, by id, as UTF-16.
std::map<UINT, std::wstring> StringsOf(HMODULE module, const Inventory& inventory) {
  // String tables are stored in blocks of sixteen, and block n holds the ids from (n - 1) * 16 on.
  // Id 111 is the last entry of block 7: 6 * 16 + 15.
  std::map<UINT, std::wstring> strings;
  auto blocks = inventory.byType.find("#6");  // RT_STRING
  if (blocks == inventory.byType.end()) return strings;
  for (const auto& block : blocks->second) {
    const UINT number = static_cast<UINT>(std::stoul(block.first.substr(1)));
    auto bytes = Bytes(module, MAKEINTRESOURCEA(number), RT_STRING);
    size_t at = 0;
    for (UINT i = 0; i < 16 && at + 2 <= bytes.size(); ++i) {
      // Each entry starts with its length, low byte first, counted in UTF-16 units and not in
      // bytes; the text follows without a terminator.
      const size_t length = bytes[at] | (bytes[at + 1] << 8);
      at += 2;
      // A length that runs past the block ends the reading of this block, before anything is
      // copied from beyond it.
      if (at + 2 * length > bytes.size()) break;
      // Unused ids in a block have length 0 and are left out, so an empty string counts as missing
      // in the comparisons below.
      if (length) {
        std::wstring text(length, L'\0');
        std::memcpy(&text[0], &bytes[at], 2 * length);
        strings[(number - 1) * 16 + i] = text;
      }
      at += 2 * length;
    }
  }
  return strings;
}

// The pictures that show words, at 100, 150 and 200 %: all a module may
// carry besides texts.
struct Worded {
  // The ids stand in the order of kPercents, so one index picks the scale and its picture.
  const char* name;
  int ids[3];
  // The cells stand one above the other: the height of one is the picture's height divided by
  // this.
  int rows;  // of the strip
};
constexpr int kPercents[3] = {100, 150, 200};
constexpr Worded kWorded[] = {{"caption", {IDP_CAPTION, IDP_CAPTION_150, IDP_CAPTION_200}, 1},
                              {"Cancel", {IDP_CANCEL, IDP_CANCEL_150, IDP_CANCEL_200}, 3}};
// Backgrounds and logos are looked up in the plug-in, not in the language modules; they give the
// room the caption has at the same index.
constexpr int kBackgrounds[3] = {IDP_BACKGROUND, IDP_BACKGROUND_150, IDP_BACKGROUND_200};
constexpr int kLogos[3] = {IDP_LOGO, IDP_LOGO_150, IDP_LOGO_200};

// A PNG resource's size from its header; 0 x 0 when it is none.
SIZE PngSize(HMODULE module, int id) {
  const auto bytes = PngBytes(module, id);
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The header's fields lie at fixed places: the signature in the first 8 bytes, "IHDR" at 12, the
  // width at 16 and the height at 20, which makes 24 bytes the least to read. The length is tested
  // first, so the comparisons after it stay inside the data.
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 || std::memcmp(&bytes[12], "IHDR", 4) != 0)
    return SIZE{};
  // PNG numbers have their highest byte first: 00 00 01 39 is 313.
  auto bigEndian = [&](size_t at) {
    return static_cast<LONG>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
  };
  return SIZE{bigEndian(16), bigEndian(20)};
}

// UTF-8, for the messages of failed checks; no comparison uses it.
std::string Narrow(const std::wstring& w) {
  char text[1024] = "";
  ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, text, sizeof(text), nullptr, nullptr);
  return text;
}

// The plug-in is opened and listed once for all the tests of this fixture, which only read it. The
// language modules are opened anew by the tests that need them.
class LanguageModules : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plugin_ = ::LoadLibraryExA("sombrel.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(plugin_, nullptr);
    pluginInventory_ = new Inventory(InventoryOf(plugin_));
  }
  static void TearDownTestSuite() {
    delete pluginInventory_;
    ::FreeLibrary(plugin_);
  }
  static HMODULE plugin_;
  static Inventory* pluginInventory_;
};
HMODULE LanguageModules::plugin_ = nullptr;
Inventory* LanguageModules::pluginInventory_ = nullptr;

// Opens a module as a data file for one test's time.
class DataFile {
 public:
  // A failed ASSERT returns from the test at once; the destructor then still frees the module.
  // Loading may fail and leave a null handle, so the tests check get() before using it.
  explicit DataFile(const char* file) : module_(::LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  ~DataFile() {
    if (module_) ::FreeLibrary(module_);
  }
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

}  // namespace

TEST_F(LanguageModules, AreFoundBesideThePluginAndNamedAfterTheirLanguage) {
  const auto modules = testing_support::LanguageModules();
  // The other tests loop over the same list and would pass without checking anything if it were
  // empty; this is where that is caught.
  ASSERT_FALSE(modules.empty());
  for (const LanguageModule& m : modules) {
    SCOPED_TRACE(m.file);
    ASSERT_NE(m.language, 0) << "a version resource that names its language";
    char iso[9] = "";
    // The returned count includes the terminator, so 3 means a two-letter code such as "de".
    ASSERT_EQ(::GetLocaleInfoA(MAKELCID(m.language, SORT_DEFAULT), LOCALE_SISO639LANGNAME, iso, sizeof(iso)), 3);
    EXPECT_EQ(m.name, iso) << "the file is named after the language of its texts";
  }
}

// Text is 8-bit in the ANSI code page: every text of a module must come
// through its language's code page whole (the Japanese module's 932), or a
// user of that language sees question marks.
TEST_F(LanguageModules, EveryTextSurvivesItsLanguagesAnsiCodePage) {
  for (const LanguageModule& m : testing_support::LanguageModules()) {
    SCOPED_TRACE(m.file);
    const UINT codePage = testing_support::AnsiCodePageOf(m.language);
    ASSERT_NE(codePage, 0u);
    DataFile module(m.file.c_str());
    ASSERT_NE(module.get(), nullptr);
    const Inventory inventory = InventoryOf(module.get());
    // Gathers all that is shown as text: the string tables, the dialogs' captions and the texts of
    // their controls.
    std::vector<std::wstring> texts;
    for (const auto& s : StringsOf(module.get(), inventory)) texts.push_back(s.second);
    for (const auto& d : inventory.byType.at("#5")) {
      testing_support::DialogTemplate dialog;
      ASSERT_TRUE(testing_support::ParseDialogTemplate(
          Bytes(module.get(), MAKEINTRESOURCEA(std::stoi(d.first.substr(1))), RT_DIALOG), &dialog));
      texts.push_back(dialog.caption);
      for (const auto& c : dialog.controls) texts.push_back(c.text);
    }
    for (const std::wstring& text : texts) {
      // An empty text has nothing to lose, and many controls may have none.
      if (text.empty()) continue;
      BOOL lost = FALSE;
      char bytes[2048];
      // Without the flag a character missing from the code page may be replaced by a similar one,
      // such as a plain l for a Polish ł, and not be reported as lost. With it, such a character
      // becomes the default character and sets lost. The length counts the terminator, so 0 means
      // that the conversion failed.
      const int length = ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, bytes,
                                               sizeof(bytes), nullptr, &lost);
      EXPECT_GT(length, 0);
      EXPECT_FALSE(lost) << Narrow(text) << " in code page " << codePage;
    }
  }
}

TEST_F(LanguageModules, EachHasEveryStringOfThePluginAndNoneBesides) {
  const auto english = StringsOf(plugin_, *pluginInventory_);
  // A lower bound and not the exact number, so new strings need no change here. It catches a
  // plug-in table that was not read, with which the first loop below would check nothing.
  ASSERT_GE(english.size(), 25u);
  for (const LanguageModule& m : testing_support::LanguageModules()) {
    SCOPED_TRACE(m.file.c_str());
    DataFile module(m.file.c_str());
    ASSERT_NE(module.get(), nullptr);
    const auto translated = StringsOf(module.get(), InventoryOf(module.get()));
    for (const auto& s : english) {
      EXPECT_EQ(translated.count(s.first), 1u) << "string " << s.first << " missing";
    }
    // The other direction: an id that only the translation has, left behind for example when the
    // plug-in dropped a string.
    for (const auto& s : translated) {
      EXPECT_EQ(english.count(s.first), 1u) << "string " << s.first << " the plug-in lacks";
    }
  }
}

TEST_F(LanguageModules, EachHasEveryDialogOfThePluginWithTheSameLayout) {
  const auto& dialogs = pluginInventory_->byType.at("#5");  // RT_DIALOG
  ASSERT_EQ(dialogs.size(), 5u);
  for (const LanguageModule& m : testing_support::LanguageModules()) {
    SCOPED_TRACE(m.file.c_str());
    DataFile module(m.file.c_str());
    ASSERT_NE(module.get(), nullptr);
    const Inventory inventory = InventoryOf(module.get());
    // Asserted before at(), which would throw for a module without dialogs.
    ASSERT_EQ(inventory.byType.count("#5"), 1u);
    const auto& translated = inventory.byType.at("#5");
    // Together with the search for each of the plug-in's dialogs below, equal counts mean that
    // both hold exactly the same ids.
    EXPECT_EQ(translated.size(), dialogs.size()) << "no dialog the plug-in lacks";
    for (const auto& d : dialogs) {
      SCOPED_TRACE(d.first);
      ASSERT_EQ(translated.count(d.first), 1u);
      const LPCSTR name = MAKEINTRESOURCEA(std::stoi(d.first.substr(1)));
      testing_support::DialogTemplate mine, theirs;
      ASSERT_TRUE(testing_support::ParseDialogTemplate(Bytes(plugin_, name, RT_DIALOG), &mine));
      ASSERT_TRUE(testing_support::ParseDialogTemplate(Bytes(module.get(), name, RT_DIALOG), &theirs));
      // The panel's template has no controls; the others were read whole.
      EXPECT_EQ(mine.controls.empty(), d.first == "#1010");
      // Captions and control texts are not compared, since they are what a translation changes;
      // the style, size and font must stay the same.
      EXPECT_EQ(theirs.extended, mine.extended);
      EXPECT_EQ(theirs.style, mine.style);
      EXPECT_EQ(theirs.cx, mine.cx);
      EXPECT_EQ(theirs.cy, mine.cy);
      EXPECT_EQ(theirs.face, mine.face);
      EXPECT_EQ(theirs.pointSize, mine.pointSize);
      // An ASSERT, because the loop uses one index for both lists.
      ASSERT_EQ(theirs.controls.size(), mine.controls.size());
      for (size_t i = 0; i < mine.controls.size(); ++i) {
        // Controls are compared by position, so two that changed places fail even if both are
        // there. Their order in the template is also their Tab order.
        const auto& a = mine.controls[i];
        const auto& b = theirs.controls[i];
        SCOPED_TRACE(a.id);
        EXPECT_TRUE(b.id == a.id && b.cls == a.cls && b.style == a.style && b.exStyle == a.exStyle && b.x == a.x &&
                    b.y == a.y && b.cx == a.cx && b.cy == a.cy)
            << "controls, their order, classes, styles and places";
      }
    }
  }
}

TEST_F(LanguageModules, EachHoldsOnlyTextsAndWordedPicturesInItsOwnLanguage) {
  for (const LanguageModule& m : testing_support::LanguageModules()) {
    SCOPED_TRACE(m.file.c_str());
    DataFile module(m.file.c_str());
    ASSERT_NE(module.get(), nullptr);
    const Inventory inventory = InventoryOf(module.get());
    std::set<std::string> types;
    for (const auto& type : inventory.byType) {
      types.insert(type.first);
      for (const auto& name : type.second) {
        // Equal to a set of one: a resource marked language-neutral, or held in a second language
        // as well, fails here.
        EXPECT_EQ(name.second, std::set<LANGID>{m.language}) << type.first << " " << name.first;
      }
    }
    // Dialogs, strings, the version and the pictures that show words; every
    // other picture comes from the plug-in.
    EXPECT_EQ(types, (std::set<std::string>{"#5", "#6", "#16", "PNG"}));
    std::set<std::string> pictures;
    // The check of the types above does not end the test, so a module without pictures gets this
    // far, and at() would throw for it.
    if (inventory.byType.count("PNG"))
      for (const auto& name : inventory.byType.at("PNG")) pictures.insert(name.first);
    std::set<std::string> worded;
    for (const Worded& w : kWorded)
      for (int id : w.ids) worded.insert("#" + std::to_string(id));
    // Both directions at once: a worded picture missing at one scale fails, and so does one the
    // module should not carry.
    EXPECT_EQ(pictures, worded);
  }
}

TEST_F(LanguageModules, EachHasTheVersionAHostAcceptsInItsLanguage) {
  for (const LanguageModule& m : testing_support::LanguageModules()) {
    SCOPED_TRACE(m.file.c_str());
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(m.file.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    // The pointers that VerQueryValue returns below point into this block, so it has to outlive
    // their use.
    std::vector<char> block(size);
    ASSERT_TRUE(::GetFileVersionInfoA(m.file.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &length));
    // Each half packs two 16-bit parts of the version into one number, the first part in the high
    // word.
    EXPECT_EQ(info->dwFileVersionMS, static_cast<DWORD>(SOMBREL_LANGUAGE_MODULE_VERSION_MS));
    EXPECT_EQ(info->dwFileVersionLS, static_cast<DWORD>(SOMBREL_LANGUAGE_MODULE_VERSION_LS));
    WORD* translation = nullptr;
    ASSERT_TRUE(::VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                                 &length));
    // Four bytes are one pair of language and code page; a second pair would make it eight.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], m.language);
    EXPECT_EQ(translation[1], 1200) << "UTF-16";
    // The texts are filed under language and code page in hexadecimal, and 04B0 is the 1200
    // checked above. A language of 0x0407 asks for "\StringFileInfo\040704B0\OriginalFilename", 41
    // characters, which fits with its terminator.
    char query[64];
    ::wsprintfA(query, "\\StringFileInfo\\%04X04B0\\OriginalFilename", m.language);
    char* name = nullptr;
    ASSERT_TRUE(::VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&name), &length));
    // The name recorded in the module has no folder, so this also relies on m.file being the bare
    // file name.
    EXPECT_STREQ(name, m.file.c_str());
    // The texts spell the same version as the numbers.
    for (const char* value : {"FileVersion", "ProductVersion"}) {
      ::wsprintfA(query, "\\StringFileInfo\\%04X04B0\\%s", m.language, value);
      char* text = nullptr;
      ASSERT_TRUE(::VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&text), &length)) << value;
      EXPECT_STREQ(text, SOMBREL_LANGUAGE_MODULE_VERSION_TEXT) << value;
    }
  }
}

TEST_F(LanguageModules, EachIsResourcesOnlyWithoutEntryPointOrImports) {
  for (const LanguageModule& m : testing_support::LanguageModules()) {
    SCOPED_TRACE(m.file.c_str());
    // The headers are read from the file's own bytes, so nothing has to be loaded to check them.
    std::ifstream in(m.file.c_str(), std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(file.size(), 0x200u);
    DWORD peAt = 0;
    // Every PE file keeps the offset of its PE header at 0x3C. The size checked above makes sure
    // these four bytes exist, and the next check that the whole header does.
    std::memcpy(&peAt, &file[0x3C], 4);
    ASSERT_LT(peAt + sizeof(IMAGE_NT_HEADERS64), file.size());
    // The 64-bit layout: in a 32-bit header the data directories used below begin at a different
    // offset.
    IMAGE_NT_HEADERS64 nt{};
    std::memcpy(&nt, &file[peAt], sizeof(nt));
    ASSERT_EQ(nt.Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
    EXPECT_TRUE(nt.FileHeader.Characteristics & IMAGE_FILE_DLL);
    EXPECT_EQ(nt.OptionalHeader.AddressOfEntryPoint, 0u) << "loading it runs nothing";
    EXPECT_EQ(nt.OptionalHeader.SizeOfCode, 0u);
    // The import directory, if any, lists no library.
    const IMAGE_DATA_DIRECTORY imports = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.Size) {
      // The directory gives an address relative to the loaded image, not a place in the file, so
      // the module is mapped as an image here and not as a data file. The flag keeps the system
      // from loading imported libraries and from calling an entry point.
      HMODULE loaded = ::LoadLibraryExA(m.file.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
      ASSERT_NE(loaded, nullptr);
      // The list of imports ends with an entry of zeros. If the first entry already has no name,
      // the list is empty.
      IMAGE_IMPORT_DESCRIPTOR first{};
      std::memcpy(&first, reinterpret_cast<const char*>(loaded) + imports.VirtualAddress, sizeof(first));
      EXPECT_EQ(first.Name, 0u) << "no imported library";
      ::FreeLibrary(loaded);
    }
  }
}

TEST_F(LanguageModules, EachActionsLetterIsShownByItsLabelAndItsTipTitle) {
  struct Action {
    UINT label, key, tip;
  };
  std::vector<Action> actions;
  for (const sombrel::ActionRow& row : sombrel::kActionTable) {
    // Rows of the table whose flag is not among kActionFlags are passed over, so that they are not
    // held to these rules.
    if (row.flag & sombrel::kActionFlags) actions.push_back({row.labelId, row.letterId, row.tipId});
  }
  for (const LanguageModule& m : testing_support::LanguageModules()) {
    SCOPED_TRACE(m.file.c_str());
    DataFile module(m.file.c_str());
    ASSERT_NE(module.get(), nullptr);
    const auto strings = StringsOf(module.get(), InventoryOf(module.get()));
    // A set, so two actions with the same letter leave it smaller than the number of actions,
    // which the last check finds.
    std::set<wchar_t> letters;
    for (const Action& a : actions) {
      SCOPED_TRACE(a.key);
      // An ASSERT, because at() below throws for a missing id.
      ASSERT_TRUE(strings.count(a.key) && strings.count(a.label) && strings.count(a.tip));
      const std::wstring& key = strings.at(a.key);
      ASSERT_EQ(key.size(), 1u);
      EXPECT_TRUE(key[0] >= L'A' && key[0] <= L'Z');
      letters.insert(key[0]);
      // A copy, as it is turned to upper case in place. The letter is a capital already, so "Log
      // off" has to become "LOG OFF" for a letter that stands inside a word in small type to be
      // found too.
      std::wstring label = strings.at(a.label);
      ::CharUpperBuffW(&label[0], static_cast<DWORD>(label.size()));
      // A label in a script without Latin letters (Japanese) shows none;
      // its tip's title carries the letter, as its menus do.
      if (label.find_first_of(L"ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::wstring::npos) {
        EXPECT_NE(label.find(key[0]), std::wstring::npos) << Narrow(strings.at(a.label)) << " shows its letter";
      }
      const std::wstring& tip = strings.at(a.tip);
      // A tip begins with its title in bold, such as "<b>Turn Off (T)</b>". The search stops at
      // the closing tag, so a letter in brackets further down in the description does not count.
      const size_t titleEnd = tip.find(L"</b>");
      ASSERT_NE(titleEnd, std::wstring::npos);
      EXPECT_NE(tip.substr(0, titleEnd).find(L"(" + key + L")"), std::wstring::npos) << Narrow(tip);
    }
    EXPECT_EQ(letters.size(), static_cast<size_t>(sombrel::kActionCount)) << "a letter of its own for each action";
  }
}

TEST_F(LanguageModules, EachDrawsCaptionAndCancelInItsWordsAtEveryScaleToFitThePanel) {
  for (const LanguageModule& m : testing_support::LanguageModules()) {
    SCOPED_TRACE(m.file.c_str());
    DataFile module(m.file.c_str());
    ASSERT_NE(module.get(), nullptr);
    for (const Worded& w : kWorded) {
      SCOPED_TRACE(w.name);
      // The module's own 100 % picture is the measure for its larger ones. The caption's width may
      // therefore differ from the plug-in's, as its words do.
      const SIZE own = PngSize(module.get(), w.ids[0]);
      for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kPercents[i]);
        const SIZE mine = PngSize(module.get(), w.ids[i]);
        const SIZE plugin = PngSize(plugin_, w.ids[i]);
        // PngSize gives 0 x 0 for a missing picture or one that is no PNG, and this ends the test
        // before the sizes are compared.
        ASSERT_GT(mine.cx, 0) << "a PNG picture";
        // Compares the files' bytes: a picture merely copied from the plug-in fails. What the
        // picture says is not read.
        EXPECT_NE(PngBytes(module.get(), w.ids[i]), PngBytes(plugin_, w.ids[i])) << "its own words";
        // The plug-in scales a strip cell by cell from the drawing nearest a
        // DPI, so each scale is the 100 % cells, rounded half up.
        const int cellWidth = own.cx, cellHeight = own.cy / w.rows;
        // Adding 50 before dividing rounds half up: a cell 47 wide becomes (47 * 150 + 50) / 100 =
        // 71 at 150 %, where the exact value is 70.5.
        EXPECT_EQ(mine.cx, (cellWidth * kPercents[i] + 50) / 100);
        // The height is rounded for one cell and then multiplied, not rounded for the whole strip.
        // Three cells of 13 make 3 * 20 = 60 at 150 %, while 39 scaled at once would give 59 and
        // the cells would not divide evenly. At 100 % this checks that the height is a multiple of
        // the rows.
        EXPECT_EQ(mine.cy, w.rows * ((cellHeight * kPercents[i] + 50) / 100));
        EXPECT_EQ(mine.cy, plugin.cy) << "as high as the plug-in's";
        // Three rows tell Cancel from the caption in kWorded. A picture added there with another
        // number of rows would be held to the caption's limit.
        if (w.rows == 3) {
          EXPECT_EQ(mine.cx, plugin.cx) << "Cancel keeps its size";
        } else {
          // The logo sits at the top right of a panel at least as wide as
          // the background.
          EXPECT_LE(mine.cx, PngSize(plugin_, kBackgrounds[i]).cx - PngSize(plugin_, kLogos[i]).cx)
              << "the caption stops before the logo";
        }
      }
    }
  }
}
