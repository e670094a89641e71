/*
 * Runs a console command with its output sent into a pipe, collects that output until the pipe
 * ends, then fetches the exit code.
 */
#include "support/process.h"

#include <windows.h>

#include <vector>

namespace testing_support {

ProcessResult RunProcess(const std::string& commandLine, unsigned timeoutMs) {
  ProcessResult result;
  // Makes both pipe ends inheritable; the call after CreatePipe takes that back for the read end,
  // so the child inherits only the write end.
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &sa, 0)) return result;
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = writeEnd;
  si.hStdInput = nullptr;
  PROCESS_INFORMATION pi{};
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  BOOL started = ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                  &si, &pi);
  ::CloseHandle(writeEnd);
  // Our copy of the write end is closed by now; while it stayed open, ReadFile would not see the
  // pipe end after the child exits.
  if (started) {
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read > 0) result.output.append(buffer, read);
    ::WaitForSingleObject(pi.hProcess, timeoutMs);
    DWORD code = 0;
    ::GetExitCodeProcess(pi.hProcess, &code);
    result.exitCode = static_cast<int>(code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
  }
  ::CloseHandle(readEnd);
  return result;
}

std::string BesideExe(const std::string& name) {
  char path[MAX_PATH] = "";
  ::GetModuleFileNameA(nullptr, path, sizeof(path));
  std::string p(path);
  size_t slash = p.find_last_of("\\/");
  // The separator is kept: "C:\t\a.exe" and "x.dll" give "C:\t\x.dll".
  return (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + name;
}

}  // namespace testing_support
