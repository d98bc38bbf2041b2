#include "generate/textdat.h"

#include "text/osfile.h"

namespace pagex {

namespace {

// Ends the host's run on every way out of the writer.
struct RunGuard {
  WriterHost& host;
  ~RunGuard() { host.RunEnded(); }
};

}  // namespace

int MakeTextDatFiles(const std::string& source, const std::string& folder, WriterHost& host) {
  TextReader in(source);

  CheckOutputsAreNotInput(in, folder);

  host.RunStarted();
  RunGuard guard{host};
  VolumeLines lines(in);
  int written = 0;
  while (lines.HasLine() && !host.Aborted()) {
    host.HandleMessages();
    lines.BeginVolume();
    const int volume = written + 1;
    TextWriter out(JoinPath(folder, TextDatName(volume)));
    const std::string password = host.VolumePassword();
    std::string_view line;
    if (password.empty()) {
      WritePlainHeader(out);
      std::uint64_t count = 0;
      while (lines.Next(count, line)) count += WritePlainLine(out, line);
      WritePlainTrailer(out, count);
    } else {
      CipherVolume cipher(out, password);
      while (lines.Next(cipher.count(), line)) cipher.WriteLine(line);
      cipher.Finish();
    }
    written = volume;
    out.Close();
    host.VolumeWritten(written);
  }
  in.Close();
  return written;
}

}  // namespace pagex
