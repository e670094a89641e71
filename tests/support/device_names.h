// Names that CreateFileA opens although they are no files: devices and a
// pipe whose reads wait for ever. Code that reads outside names is run on a
// thread of its own and given a time to finish, so a read that would block
// fails the test instead of hanging it.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// A named pipe of this process that accepts several clients and never
// writes: a client's read waits until the pipe goes.
class SilentPipe {
 public:
  SilentPipe();
  ~SilentPipe();
  SilentPipe(const SilentPipe&) = delete;
  SilentPipe& operator=(const SilentPipe&) = delete;
  bool ready() const { return !instances_.empty(); }
  // "\\.\pipe\..."
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::vector<HANDLE> instances_;
};

// Device forms that open under Wine as on Windows: by bare name, as a file
// name in a folder with an extension, in the device namespace, and the pipe.
std::vector<std::string> DeviceNames(const SilentPipe& pipe, const char* extension);

// Runs work on a thread of its own; false when it has not returned within
// timeoutMs (the thread is then left blocked: the test has failed). Work
// that may outlive the call owns what it uses: capture by value.
bool FinishesWithin(DWORD timeoutMs, std::function<void()> work);

}  // namespace testing_support
