// pagexgen on Windows: UTF-16 arguments become CP932 text, whatever the system's
// code page, each marked where that text does not convert back to it; messages
// go to a console as UTF-16 and elsewhere as CP932 bytes; standard output
// carries bytes unchanged. Folders left out of the command line come from the
// window program's settings file, PagexG.ini beside this program.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "settings/settingsfile.h"
#include "text/encoding.h"
#include "text/osfile.h"
#include "text/errors.h"

namespace {

bool IsConsole(HANDLE h) {
  DWORD mode;
  return h != INVALID_HANDLE_VALUE && h != nullptr && ::GetConsoleMode(h, &mode);
}

// Writes all bytes to the handle; false on failure.
bool WriteAll(HANDLE h, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(h, bytes.data(), chunk, &written, nullptr)) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// The settings file of the window program PagexG.exe, when it sits beside this
// program: PagexG.ini in this program's folder. Empty when the program's
// path cannot be had as CP932 text.
std::string WindowSettingsBesideProgram() {
  std::wstring path = pagex::ModulePath();
  if (path.empty()) return {};
  path.resize(path.find_last_of(L"\\/") + 1);  // npos + 1 == 0: no folder
  path += L"PagexG.exe";
  std::string cp932;
  return pagex::WideToCp932(path, cp932) ? pagex::SettingsFilePath(cp932) : std::string();
}

class WinConsole : public pagex::Console {
 public:
  WinConsole()
      : err_(::GetStdHandle(STD_ERROR_HANDLE)),
        out_(::GetStdHandle(STD_OUTPUT_HANDLE)),
        errConsole_(IsConsole(err_)),
        settings_(WindowSettingsBesideProgram()) {}

  void Message(std::string_view text) override {
    if (errConsole_) WriteWide(pagex::Cp932ToWide(text));
    else WriteAll(err_, text);
  }
  void WriteWide(const std::wstring& text) {
    DWORD written;
    ::WriteConsoleW(err_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  void Output(std::string_view bytes) override {
    if (!WriteAll(out_, bytes))
      throw pagex::IoError(static_cast<int>(::GetLastError()), "standard output", pagex::IoOperation::kWrite);
  }
  bool MessagesToTerminal() override { return errConsole_; }
  // Text on a console in its own characters; elsewhere the CP932 bytes,
  // the text of a Japanese Windows.
  void OutputText(std::string_view text) override {
    if (!IsConsole(out_)) return Output(text);
    const std::wstring wide = pagex::Cp932ToWide(text);
    DWORD written;
    ::WriteConsoleW(out_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  }
  bool OutputToTerminal() override { return IsConsole(out_); }
  void OutputForTerminal(std::string_view text) override { OutputText(text); }
  // Japanese where the user's interface language is.
  pagex::Language UserLanguage() override {
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE ? pagex::Language::kJapanese
                                                                        : pagex::Language::kEnglish;
  }
  double Seconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  pagex::Folders DefaultFolders() override {
    return settings_.empty() ? pagex::Folders{} : pagex::ReadFolderSettings(settings_);
  }
  std::string DefaultFoldersSource() override { return settings_; }
  pagex::Readings DefaultReadings() override {
    return settings_.empty() ? pagex::Readings::kKeep : pagex::ReadRubySetting(settings_);
  }

 private:
  HANDLE err_, out_;
  bool errConsole_;
  std::string settings_;  // PagexG.ini beside the program; empty when unknown
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Bytes go out as they are: no LF turned into CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  WinConsole console;
  std::vector<pagex::Argument> args;
  for (int i = 1; i < argc; ++i) {
    pagex::Argument arg;
    if (!pagex::WideToCp932(argv[i], arg.text)) {
      // Each character that code page 932 holds as itself, the others as
      // '?'; the command names the first of those by its option.
      arg.text.clear();
      const std::wstring_view wide = argv[i];
      for (std::size_t k = 0; k < wide.size(); ++k) {
        const std::size_t n = k + 1 < wide.size() && IS_HIGH_SURROGATE(wide[k]) && IS_LOW_SURROGATE(wide[k + 1]) ? 2 : 1;
        std::string one;
        if (pagex::WideToCp932(wide.substr(k, n), one)) {
          arg.text += one;
        } else {
          if (arg.noForm.empty()) {
            const unsigned code = n == 2 ? 0x10000u + ((wide[k] - 0xD800u) << 10) + (wide[k + 1] - 0xDC00u) : wide[k];
            arg.noForm = pagex::Format("U+%04X", code);
          }
          arg.text += '?';
        }
        k += n - 1;
      }
    } else {
      // No best-fit mapping above, and the CP932 text checked against the
      // argument all the same: a path must come back as itself.
      arg.changed = pagex::WideRoundTripChange(argv[i], arg.text);
    }
    args.push_back(std::move(arg));
  }
  return pagex::RunCli(args, console);
}
