#include "ui/resource_string.h"

#include <cstring>
#include <new>

#include "ui/plugin_module.h"

namespace sombrel {
namespace {

constexpr int kBufferSize = 500;

// LoadStringA gives 0 for an empty string as for a missing one: both make the
// caller ask the next module. A null module would be the host's executable.
int LoadInto(HMODULE module, UINT id, char* buffer) {
  if (!module) return 0;
  int length = ::LoadStringA(module, id, buffer, kBufferSize);
  return length > 0 && length < kBufferSize ? length : 0;
}

}  // namespace

CResourceString::CResourceString() = default;

CResourceString::~CResourceString() = default;

const char* CResourceString::LoadText(HMODULE module, UINT id) {
  static const char kEmpty[] = "";
  char buffer[kBufferSize];
  int length = LoadInto(module, id, buffer);
  if (length == 0) length = LoadInto(PluginModule(), id, buffer);

  text_.reset();
  if (length == 0) return kEmpty;
  // No exception may leave here: the text is loaded inside window procedures.
  text_.reset(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
  if (!text_) return kEmpty;
  std::memcpy(text_.get(), buffer, static_cast<size_t>(length) + 1);
  return text_.get();
}

}  // namespace sombrel
