// The Japanese module on a Japanese system (ANSI code page 932): every text
// it shows, in the panel's labels, its tips and its dialogs, is drawn by a
// font of the Shift-JIS character set that has a glyph for every character.
// A Western font would draw the 8-bit text's bytes as Western letters, and a
// font without the glyphs as boxes. This executable is run with a Japanese
// locale, which gives Wine's processes that code page.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/skin.h"
#include "panel/skin_folders.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "support/dialog_layout.h"
#include "support/process.h"
#include "tooltip/rich_tooltip.h"
#include "ui/handle.h"

using namespace sombrel;

namespace {

std::wstring Wide(const std::string& text) {
  wchar_t wide[1024] = L"";
  ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.c_str(), -1, wide, 1024);
  return wide;
}

// The text without its markup: tags and the "<<" escape.
std::wstring PlainText(const std::wstring& markup) {
  std::wstring plain;
  for (size_t i = 0; i < markup.size(); ++i) {
    if (markup[i] == L'<' && i + 1 < markup.size() && markup[i + 1] == L'<') {
      plain += L'<';
      ++i;
    } else if (markup[i] == L'<') {
      const size_t end = markup.find(L'>', i);
      if (end == std::wstring::npos) break;
      i = end;
    } else {
      plain += markup[i];
    }
  }
  return plain;
}

// What is wrong with drawing the text in that font: "" when nothing.
std::string Fault(HFONT font, const std::wstring& text) {
  UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  SelectionScope selected(dc.get(), font);
  if (::GetTextCharset(dc.get()) != SHIFTJIS_CHARSET) {
    char face[LF_FACESIZE] = "";
    ::GetTextFaceA(dc.get(), sizeof(face), face);
    return std::string("the font ") + face + " is not of the Shift-JIS character set";
  }
  std::vector<WORD> glyphs(text.size() + 1);
  if (::GetGlyphIndicesW(dc.get(), text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
    return "no glyphs";
  for (size_t i = 0; i < text.size(); ++i) {
    if (glyphs[i] == 0xFFFF) return "no glyph for U+" + std::to_string(static_cast<unsigned>(text[i]));
  }
  return "";
}

class JapaneseModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::GetACP(), 932u) << "run this test with LC_ALL=ja_JP.UTF-8 (a generated ja_JP.UTF-8 locale)";
    module_ = ::LoadLibraryExA(testing_support::BesideExe("sombrel_ja.dll").c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    if (module_) ::FreeLibrary(module_);
  }
  std::string Text(UINT id) const {
    char text[600] = "";
    ::LoadStringA(module_, id, text, sizeof(text));
    return text;
  }
  HMODULE module_ = nullptr;
};

}  // namespace

// Under code page 932 the second byte of a character may be a backslash
// (0x5C in "表", 0x95 0x5C): it separates nothing.
TEST(JapanesePaths, TheFolderOfAPathCutsOnlyAtWholeSeparators) {
  ASSERT_TRUE(::IsDBCSLeadByte(0x95)) << "not code page 932";
  char path[MAX_PATH] = "C:\\skins\\\x95\x5C.ini";
  KeepFolder(path);
  EXPECT_STREQ(path, "C:\\skins\\");
  char inside[MAX_PATH] = "C:\\skins\\\x95\x5C\\sombrelskin.ini";
  KeepFolder(inside);
  EXPECT_STREQ(inside, "C:\\skins\\\x95\x5C\\");
}

TEST_F(JapaneseModule, LabelsAreDrawnWithAJapaneseFont) {
  const UniqueFont font = CSkin::CreateLabelFont();
  for (const ActionRow& row : kPanelOrder) {
    if (!row.labelId) continue;
    const std::string label = Text(row.labelId);
    SCOPED_TRACE(row.labelId);
    ASSERT_FALSE(label.empty());
    EXPECT_EQ(Fault(font.get(), Wide(label)), "");
  }
}

TEST_F(JapaneseModule, TipsAreDrawnWithAJapaneseFontPlainAndBold) {
  CRichToolTip tip(module_);
  // The panel's way: its font is taken now, its window made when a tip is due.
  tip.CreateWhenNeeded(nullptr, 1);
  LOGFONTA plain = tip.baseFont();
  LOGFONTA bold = plain;
  bold.lfWeight = FW_BOLD;
  const UniqueFont plainFont(::CreateFontIndirectA(&plain));
  const UniqueFont boldFont(::CreateFontIndirectA(&bold));
  for (const ActionRow& row : kPanelOrder) {
    if (!row.tipId) continue;
    const std::string markup = Text(row.tipId);
    SCOPED_TRACE(row.tipId);
    ASSERT_FALSE(markup.empty());
    const std::wstring text = PlainText(Wide(markup));
    EXPECT_EQ(Fault(plainFont.get(), text), "");
    EXPECT_EQ(Fault(boldFont.get(), text), "");
  }
}

// Dialogs get their font from the template, made by the dialog manager with
// DEFAULT_CHARSET: the face must be one that a Japanese system maps to its
// Japanese UI font.
TEST_F(JapaneseModule, DialogTextsAreDrawnWithAJapaneseFont) {
  for (int id : {IDD_SETTINGS, IDD_CONFIRM, IDD_ABOUT}) {
    SCOPED_TRACE(id);
    HRSRC r = ::FindResourceA(module_, MAKEINTRESOURCEA(id), RT_DIALOG);
    auto* p = r ? static_cast<const unsigned char*>(::LockResource(::LoadResource(module_, r))) : nullptr;
    ASSERT_NE(p, nullptr);
    testing_support::DialogTemplate dialog;
    ASSERT_TRUE(testing_support::ParseDialogTemplate(std::vector<unsigned char>(p, p + ::SizeofResource(module_, r)),
                                                     &dialog));
    ASSERT_FALSE(dialog.face.empty());
    LOGFONTW font{};
    font.lfHeight = -::MulDiv(dialog.pointSize, 96, 72);
    font.lfWeight = dialog.weight;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, dialog.face.c_str(), LF_FACESIZE);
    const UniqueFont made(::CreateFontIndirectW(&font));
    std::vector<std::wstring> texts = {dialog.caption};
    for (const auto& control : dialog.controls) texts.push_back(control.text);
    for (const std::wstring& text : texts) {
      if (text.empty()) continue;
      EXPECT_EQ(Fault(made.get(), text), "");
    }
  }
}
