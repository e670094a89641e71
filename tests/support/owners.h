// Owners of what a test makes, so that a failed assertion, which leaves the
// test at once, still leaves no window, file or program behind.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace testing_support {

struct WindowDestroyer {
  void operator()(HWND window) const { ::DestroyWindow(window); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

// A scratch file in the temporary folder holding the given bytes, removed
// when the object goes. With a name, the file has that name (a fixed name
// that the program under test is told); else a fresh one.
class TempFile {
 public:
  explicit TempFile(const std::vector<uint8_t>& bytes, const char* name = nullptr);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// A program started by the test. Its owner ends it if it is still running,
// and closes its handles.
class ChildProcess {
 public:
  explicit ChildProcess(const std::string& commandLine);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return info_.hProcess != nullptr; }
  DWORD id() const { return info_.dwProcessId; }
  // Pumps this thread's messages (the program may send to our windows)
  // until the program has ended or the time is up.
  bool WaitForExit(DWORD timeoutMs);

 private:
  PROCESS_INFORMATION info_{};
};

}  // namespace testing_support
