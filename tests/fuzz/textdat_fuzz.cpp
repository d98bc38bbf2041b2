// libFuzzer target: any text, written as text data files in either form and
// read back with the strict reader, gives back exactly the lines the text
// reader reads from it, cut into volumes where the fit rule cuts them.
//
// Input: byte 0 chooses the run (bit 0: enciphered; bits 1-3: password
// length - 1; bits 5-7: the text is repeated 2^bits times, so that small
// inputs reach several volumes and overlong lines); then the password's bytes;
// the rest is the text. The rest is also given to the reader as a text data
// file of its own, which it must refuse or read without fault.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "generate/textdat.h"
#include "generate/textdat_decode.h"
#include "text/errors.h"
#include "text/osfile.h"
#include "text/textfile.h"

namespace {

#define CHECK(cond)                                                               \
  do {                                                                            \
    if (!(cond)) {                                                                \
      std::fprintf(stderr, "round trip broken: %s (line %d)\n", #cond, __LINE__); \
      abort();                                                                    \
    }                                                                             \
  } while (0)

// A folder of this process for the input and the volumes, in memory where
// there is a tmpfs; removed at exit.
const std::string& Folder() {
  // Never destroyed, so that the exit handler still has it.
  static const std::string* folder = [] {
    char shm[] = "/dev/shm/textdat_fuzz.XXXXXX";
    char tmp[] = "/tmp/textdat_fuzz.XXXXXX";
    const char* made = mkdtemp(shm);
    if (!made) made = mkdtemp(tmp);
    if (!made) abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return new std::string(made);
  }();
  return *folder;
}

class Host : public pagex::WriterHost {
 public:
  explicit Host(std::string password) : password_(std::move(password)) {}
  void RunStarted() override {}
  void RunEnded() noexcept override {}
  bool Aborted() override { return false; }
  void HandleMessages() override {}
  std::string VolumePassword() override { return password_; }
  void VolumeWritten(int volume) override { written = volume; }
  int written = 0;

 private:
  std::string password_;
};

// The input's lines one by one, with one line of look-ahead.
class InputLines {
 public:
  explicit InputLines(const std::string& path) : in_(path) {}
  // The next line, or false at the end; lines of kVolumeLimit bytes or more
  // are held only in part, their length is in `length`.
  bool Peek(std::string_view& line, std::uint64_t& length) {
    if (!waiting_) {
      if (in_.Eof()) return false;
      std::string_view l;
      length_ = in_.ReadLine(l, pagex::kVolumeLimit).length;
      line_.assign(l);
      waiting_ = true;
    }
    line = line_;
    length = length_;
    return true;
  }
  void Take() { waiting_ = false; }

 private:
  pagex::TextReader in_;
  std::string line_;
  std::uint64_t length_ = 0;
  bool waiting_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned head = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string password;
  if (head & 1) {
    const std::size_t n = std::min<std::size_t>(1 + ((head >> 1) & 7), rest.size());
    password.assign(rest.substr(0, n));
    rest.remove_prefix(n);
    if (password.empty()) password = "A";
  }

  // The plain form's two byte classifiers (SSE2 and the portable table) give
  // one answer for any bytes; the round trip below runs the one that ships.
  CHECK(pagex::ClassifiersAgree(rest));

  // The reader on arbitrary bytes: an Error or a volume, nothing else.
  try {
    pagex::DecodedVolume v = pagex::DecodeTextDatBytes(rest, password);
    CHECK(!v.lines.empty());
  } catch (const pagex::Error&) {
  }

  const std::string input = pagex::JoinPath(Folder(), "in.txt");
  {
    pagex::OsFile file = pagex::OsFile::Create(input);
    for (unsigned r = 1u << (head >> 5); r > 0; --r) file.Write(rest.data(), rest.size());
    file.Close();
  }

  Host host(password);
  bool tooLong = false;
  try {
    pagex::MakeTextDatFiles(input, Folder(), host);
  } catch (const pagex::Error&) {
    tooLong = true;  // a line of kVolumeLimit bytes or more; checked below
  }

  InputLines lines(input);
  std::string_view line;
  std::uint64_t length;
  for (int n = 1; n <= host.written; ++n) {
    const pagex::DecodedVolume v =
        pagex::DecodeTextDat(pagex::JoinPath(Folder(), pagex::TextDatName(n)), password);
    CHECK(v.enciphered == !password.empty());
    std::uint64_t count = 0;
    for (const std::string& decoded : v.lines) {
      CHECK(lines.Peek(line, length));
      CHECK(length < pagex::kVolumeLimit);
      CHECK(count < pagex::kVolumeLimit && pagex::Fits(length, count));
      CHECK(line == decoded);
      count += v.enciphered ? length + 1 : pagex::PlainCount(line);
      lines.Take();
    }
    CHECK(count == v.textSize);
    // The volume ends where the next line no longer fits.
    if (lines.Peek(line, length)) CHECK(count >= pagex::kVolumeLimit || !pagex::Fits(length, count));
  }
  if (tooLong) CHECK(lines.Peek(line, length) && length >= pagex::kVolumeLimit);
  else CHECK(!lines.Peek(line, length));
  return 0;
}
