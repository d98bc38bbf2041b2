// manpage EN_PAGE JA_PAGE: writes pagexgen's manual page, in English and in
// Japanese (UTF-8), from the same table as its help.
#include <cstdio>
#include <fstream>
#include <string>

#include "cli/help.h"
#include "text/encoding.h"
#include "version.h"

namespace {

bool Write(const char* path, pagex::Language language) {
  std::string utf8;
  if (!pagex::Cp932ToUtf8(pagex::ManPage(language, PAGEX_VERSION), utf8)) return false;
  std::ofstream out(path, std::ios::binary);
  out << utf8;
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: manpage EN_PAGE JA_PAGE\n");
    return 2;
  }
  if (!Write(argv[1], pagex::Language::kEnglish) || !Write(argv[2], pagex::Language::kJapanese)) {
    std::fprintf(stderr, "manpage: cannot write the pages\n");
    return 1;
  }
  return 0;
}
