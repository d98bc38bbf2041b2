// The program's windows for the window tests: StartProgram makes them as
// PagexG.exe does (one Program), StopProgram destroys them. MainFm(),
// AboutBox() and SysSetFm() give the running program's windows (null when
// none runs), ProgramSettings() its folder settings.
#pragma once

#include <memory>

#include "app/program.h"
#include "forms/application.h"

namespace pagex {
namespace testing {

inline std::unique_ptr<Program>& RunningProgram() {
  static std::unique_ptr<Program> program;
  return program;
}
inline void StartProgram() {
  RunningProgram().reset();
  RunningProgram() = std::make_unique<Program>(forms::Application());
}
inline void StopProgram() { RunningProgram().reset(); }

}  // namespace testing

inline TMainFm* MainFm() { return testing::RunningProgram() ? &testing::RunningProgram()->MainFm() : nullptr; }
inline TAboutBox* AboutBox() { return testing::RunningProgram() ? &testing::RunningProgram()->AboutBox() : nullptr; }
inline TSysSetFm* SysSetFm() { return testing::RunningProgram() ? &testing::RunningProgram()->SysSetFm() : nullptr; }
inline Folders& ProgramSettings() { return testing::RunningProgram()->Settings(); }

}  // namespace pagex
