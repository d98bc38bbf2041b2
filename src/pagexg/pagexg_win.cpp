// PagexG.exe: makes the program's windows and runs the message loop until the
// main window is closed. It reads no command line.
#include <windows.h>

#include <memory>

#include "app/program.h"
#include "forms/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  pagex::forms::TApplication& app = pagex::forms::Application();
  std::unique_ptr<pagex::Program> program;
  try {
    app.Initialize();
    program = std::make_unique<pagex::Program>(app);
  } catch (...) {
    app.HandleException();
    return 1;
  }
  app.Run();
  return 0;
}
