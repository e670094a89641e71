#pragma once
#include <string>

namespace testing_support {

struct ProcessResult {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// Runs a command line (for example Wine's own "regsvr32 /s x.dll" or
// "reg query ...") and waits for it.
ProcessResult RunProcess(const std::string& commandLine, unsigned timeoutMs = 60000);

// Full path of a file beside the running executable.
std::string BesideExe(const std::string& name);

}  // namespace testing_support
