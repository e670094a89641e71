/*
 * Ties a scratch file and a child process to the lifetime of C++ objects: constructors create
 * them, destructors delete the file or end the process.
 */
#include "support/owners.h"

#include <cstdio>

#include "support/input.h"

namespace testing_support {

TempFile::TempFile(const std::vector<uint8_t>& bytes, const char* name) {
  char dir[MAX_PATH] = {}, fresh[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, dir);
  if (name) {
    path_ = std::string(dir) + name;
  } else {
    ::GetTempFileNameA(dir, "tst", 0, fresh);
    path_ = fresh;
  }
  if (FILE* f = std::fopen(path_.c_str(), "wb")) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

TempFile::~TempFile() { ::DeleteFileA(path_.c_str()); }

ChildProcess::ChildProcess(const std::string& commandLine) {
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  // CreateProcessA takes a non-const buffer, hence the writable copy with its own terminator.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &info_)) {
    // A null process handle is what started() tests, so after a failure the destructor has nothing
    // to end or close.
    info_ = PROCESS_INFORMATION{};
  }
}

ChildProcess::~ChildProcess() {
  if (!started()) return;
  if (::WaitForSingleObject(info_.hProcess, 0) != WAIT_OBJECT_0) {
    ::TerminateProcess(info_.hProcess, 1);
    ::WaitForSingleObject(info_.hProcess, 5000);
  }
  ::CloseHandle(info_.hThread);
  ::CloseHandle(info_.hProcess);
}

bool ChildProcess::WaitForExit(DWORD timeoutMs) {
  // A program that never started counts as ended.
  if (!started()) return true;
  return PumpUntil([this] { return ::WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }, timeoutMs);
}

}  // namespace testing_support
