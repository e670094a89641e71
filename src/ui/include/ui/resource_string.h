#pragma once
#include <windows.h>

#include <memory>

namespace sombrel {

// One text from a string table: from the given module, else from the
// plug-in's own. Texts are cut to 499 characters.
class CResourceString {
 public:
  CResourceString();
  virtual ~CResourceString();
  CResourceString(const CResourceString&) = delete;
  CResourceString& operator=(const CResourceString&) = delete;

  // The text, valid until the next LoadText or the object's end; a shared
  // "" when neither module holds the string.
  const char* LoadText(HMODULE module, UINT id);

  // The last loaded text, or null after a failed load.
  const char* text() const { return text_.get(); }

 private:
  std::unique_ptr<char[]> text_;
};

}  // namespace sombrel
