// A stand-in for LSI-C's make, for the create command's tests: the tests copy
// it into the LSI-C bin folder as make.exe, where AdiGen.bat finds it.
//
// It checks that it runs in the viewer folder (makefile.org and AdiGen.bat
// are there) with one volume's files in place: makefile a copy of makeN, the
// volume N that its add-in maker line hands response.N, and TextDat.c a copy
// of TextDat.cN. Then it writes the add-in that the TARGET line names: the
// line "adi of volume N" and the bytes of TextDat.c. Whatever it finds wrong
// it adds to make.err, and it writes no add-in.
//
// Two environment variables make it another stand-in: STANDIN_DELAY_MS, a
// slow tool chain that takes that long for each volume before its add-in;
// STANDIN_FAIL_VOLUME, one that fails on that volume as a compile error
// would, with a message and no add-in.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool Read(const std::filesystem::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The name on the make file's TARGET line ("TARGET", a tab, "= ", the name).
std::string TargetName(const std::string& makefile) {
  const std::string key = "TARGET\t= ";
  std::size_t at = makefile.compare(0, key.size(), key) == 0 ? 0 : makefile.find("\n" + key);
  if (at == std::string::npos) return {};
  at += at == 0 ? key.size() : key.size() + 1;
  return makefile.substr(at, makefile.find("\r\n", at) - at);
}

std::wstring Wide(const std::string& cp932) {
  std::wstring out(cp932.size(), L'\0');
  const int n = ::MultiByteToWideChar(932, 0, cp932.data(), static_cast<int>(cp932.size()), out.data(),
                                      static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

int Fail(const std::string& why) {
  std::ofstream(std::filesystem::path(L"make.err"), std::ios::binary | std::ios::app) << why << "\r\n";
  return 1;
}

}  // namespace

int main() {
  std::string bytes, makefile, textDat, response;
  if (!Read(L"makefile.org", bytes) || !Read(L"AdiGen.bat", bytes))
    return Fail("not run in the viewer folder");
  if (!Read(L"makefile", makefile)) return Fail("no makefile");
  if (!Read(L"TextDat.c", textDat)) return Fail("no TextDat.c");

  const std::string name = TargetName(makefile);
  if (name.empty()) return Fail("no TARGET line in makefile");
  const std::size_t at = makefile.find(" < response.");
  if (at == std::string::npos) return Fail("no response file in makefile");
  const std::string n = std::to_string(std::atoi(makefile.c_str() + at + 12));

  if (!Read(Wide("make" + n), bytes) || bytes != makefile) return Fail("makefile is not make" + n);
  if (!Read(Wide("TextDat.c" + n), bytes) || bytes != textDat) return Fail("TextDat.c is not TextDat.c" + n);
  if (!Read(Wide("response." + n), response) || response.find("\r\n" + name + "\r\n") == std::string::npos)
    return Fail("response." + n + " does not name " + name);

  if (const char* delay = std::getenv("STANDIN_DELAY_MS")) ::Sleep(static_cast<DWORD>(std::atoi(delay)));
  if (const char* fail = std::getenv("STANDIN_FAIL_VOLUME"); fail && n == fail) {
    std::printf("TextDat.c(1): error: the stand-in fails on volume %s\n", n.c_str());
    return 1;
  }

  std::ofstream adi(std::filesystem::path(Wide(name + ".adi")), std::ios::binary | std::ios::trunc);
  adi << "adi of volume " << n << "\r\n" << textDat;
  return adi.good() ? 0 : Fail("cannot write " + name + ".adi");
}
