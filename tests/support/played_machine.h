// Machines for white-box tests: GetPwrCapabilities answers that a test
// chooses, installed into the power seam beside the real calls.
#pragma once
#include <windows.h>

#include <cstring>

#include "power/power_calls.h"

namespace testing_support {

// Which sleep states a played machine has.
struct Machine {
  const char* name;
  bool s1, s3, s4, hiberFile, aoac;
};

inline Machine g_machine{};
// How often the played machine was asked since PlayMachine.
inline int g_capabilityQuestions = 0;

inline BOOLEAN WINAPI PlayedCapabilities(SYSTEM_POWER_CAPABILITIES* capabilities) {
  ++g_capabilityQuestions;
  std::memset(capabilities, 0, sizeof(*capabilities));
  capabilities->SystemS1 = g_machine.s1;
  capabilities->SystemS3 = g_machine.s3;
  capabilities->SystemS4 = g_machine.s4;
  capabilities->SystemS5 = TRUE;
  capabilities->HiberFilePresent = g_machine.hiberFile;
  // The SDK's AoAc: the third byte after FastSystemS4.
  reinterpret_cast<BYTE*>(&capabilities->FastSystemS4)[3] = g_machine.aoac;
  return TRUE;
}

// The calls in use (the real ones unless the test recorded others), with the
// machine's answer in place of the system's.
inline void PlayMachine(const Machine& machine) {
  g_machine = machine;
  g_capabilityQuestions = 0;
  sombrel::PowerCalls calls = sombrel::CurrentPowerCalls();
  calls.getPwrCapabilities = &PlayedCapabilities;
  sombrel::SetPowerCalls(&calls);
}

// The five machines every layer is checked against, and what each can do
// of stand by and hibernate.
struct MachineCase {
  Machine machine;
  bool standBy, hibernate;
};
inline const MachineCase kMachines[] = {
    {{"none", false, false, false, false, false}, false, false},
    {{"S3 only", false, true, false, false, false}, true, false},
    {{"AoAc only", false, false, false, false, true}, true, false},
    {{"S4 without file", false, false, true, false, false}, false, false},
    {{"all", true, true, true, true, true}, true, true},
};

}  // namespace testing_support
