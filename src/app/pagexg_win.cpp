// PagexG.exe: makes the application's windows in order and runs its message
// loop until the main window is closed. It reads no command line.
#include <windows.h>

#include "app/main.h"
#include "forms/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  pagex::forms::TApplication& app = pagex::forms::Application();
  try {
    app.Initialize();
    pagex::CreateStartupForms(app);
  } catch (...) {
    app.HandleException(nullptr);
    return 1;
  }
  app.Run();
  return 0;
}
