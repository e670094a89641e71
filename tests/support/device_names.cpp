#include "support/device_names.h"

#include <memory>

namespace testing_support {

SilentPipe::SilentPipe() {
  name_ = "\\\\.\\pipe\\sombrel-silent-" + std::to_string(::GetCurrentProcessId()) + "-" +
          std::to_string(reinterpret_cast<UINT_PTR>(this));
  // One instance per open: code that opens the name twice must find the
  // second open as ready as the first.
  for (int i = 0; i < 8; ++i) {
    HANDLE pipe = ::CreateNamedPipeA(name_.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                     PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) break;
    instances_.push_back(pipe);
  }
}

SilentPipe::~SilentPipe() {
  // A client still reading sees the pipe broken and returns.
  for (HANDLE pipe : instances_) ::CloseHandle(pipe);
}

std::vector<std::string> DeviceNames(const SilentPipe& pipe, const char* extension) {
  return {"COM1", "AUX", std::string("C:\\AUX") + extension, std::string("C:\\windows\\COM1") + extension,
          "\\\\.\\COM1", pipe.name()};
}

bool FinishesWithin(DWORD timeoutMs, std::function<void()> work) {
  // Shared with the thread, which may outlive this call.
  auto* job = new std::function<void()>(std::move(work));
  HANDLE thread = ::CreateThread(
      nullptr, 0,
      [](void* param) -> DWORD {
        std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(param));
        (*owned)();
        return 0;
      },
      job, 0, nullptr);
  if (!thread) {
    delete job;
    return false;
  }
  const bool finished = ::WaitForSingleObject(thread, timeoutMs) == WAIT_OBJECT_0;
  ::CloseHandle(thread);
  return finished;
}

}  // namespace testing_support
