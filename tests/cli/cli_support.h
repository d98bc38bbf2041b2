// What the pagexgen tests share: a console that records what the tool says and
// a viewer folder with a make file template.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "support/temp_files.h"

namespace pagex::testing {

class FakeConsole : public Console {
 public:
  std::string err, out;
  bool terminal = false;
  double now = 0;
  double tick = 0;  // each reading of the clock moves it on by this much
  Folders defaults;            // what DefaultFolders gives
  std::string defaultsSource;  // where they are set
  Language language = Language::kEnglish;

  void Message(std::string_view text) override { err += text; }
  void Output(std::string_view bytes) override { out += bytes; }
  bool MessagesToTerminal() override { return terminal; }
  double Seconds() override {
    double t = now;
    now += tick;
    return t;
  }
  Folders DefaultFolders() override { return defaults; }
  std::string DefaultFoldersSource() override { return defaultsSource; }
  Language UserLanguage() override { return language; }
};

struct CliRun {
  int code;
  std::string out, err;
};

inline CliRun RunTool(const std::vector<std::string>& args, FakeConsole console = {}) {
  int code = RunCli(args, console);
  return {code, console.out, console.err};
}

// A temporary folder with an input file and a viewer folder holding a
// template, as `generate` needs them.
class ToolFolder {
 public:
  ToolFolder() : viewer_(dir_.File("viewer")) {
    std::filesystem::create_directory(viewer_);
    WriteFileBytes(JoinPath(viewer_, "makefile.org"), "TARGET = X\r\nOBJS = Y\r\n");
  }
  std::string File(std::string_view name) const { return dir_.File(name); }
  const std::string& viewer() const { return viewer_; }
  std::string ViewerFile(std::string_view name) const { return JoinPath(viewer_, name); }

  // Writes the input text: the lines, each ending with CR LF.
  std::string Input(const std::vector<std::string>& lines, std::string_view name = "in.txt") const {
    std::string path = File(name);
    WriteFileBytes(path, JoinCrLf(lines));
    return path;
  }

  // pagexgen generate --no-build into the viewer folder.
  CliRun Generate(const std::string& input, const std::string& password = "") const {
    std::vector<std::string> args = {"generate", input, "--title", "Sample", "--name", "ABCDEFGH",
                                     "--viewer-dir", viewer_, "--no-build"};
    if (!password.empty()) args.insert(args.end(), {"--password", password});
    return RunTool(args);
  }

 private:
  TempFolder dir_;
  std::string viewer_;
};

// Lines of n copies of c, repeated `count` times.
inline std::vector<std::string> Lines(std::size_t count, std::size_t n, char c = 'x') {
  return std::vector<std::string>(count, std::string(n, c));
}

}  // namespace pagex::testing
