#include "generate/buildfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "text/errors.h"
#include "support/temp_files.h"

namespace pagex {
namespace {

using testing::CrLfLines;
using testing::FileExists;
using testing::JoinCrLf;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

using Lines = std::vector<std::string>;

#define SO "\x83\x5C"                                  // "ソ": trail byte '\'
#define PO "\x83\x7C"                                  // "ポ": trail byte '|'
#define TA "\x83\x5E"                                  // "タ": trail byte '^'
#define MARKER "\x88\xC8\x89\xBAUser\x8E\x77\x92\xE8"  // "以下User指定"

const Lines kFourLines = {"Pagex.obj : Pagex.c ", "\tlcc $(OPTION) Pagex.c ",
                          "TextDat.obj : TextDat.c ", "\tlcc $(OPTION) TextDat.c "};

TEST(VolumeNames, TitlesAndAddinNames) {
  struct Case {
    std::string title, name;
    int n, volumes;
    std::string volumeTitle, volumeName;
  };
  const std::string title61(61, 'T');
  const Case cases[] = {
      {"Sample", "ABCDEFGH", 1, 2, "Sample 1", "ABCDEFG1"},
      {"Sample", "ABCDEFGH", 2, 2, "Sample 2", "ABCDEFG2"},
      {"Sample", "ABC", 2, 2, "Sample 2", "ABC2"},
      {"Sample", "ABCDEFG", 12, 12, "Sample 12", "ABCDEFG12"},
      {"Sample", "ABCDEFGH", 10, 10, "Sample 10", "ABCDEFG10"},
      {"Sample", "ABCDEFGH", 1, 1, "Sample", "ABCDEFGH"},
      {"  ", " ", 1, 1, "  ", " "},
      {title61, "A", 2, 2, title61 + " 2", "A2"},
      // The 7-byte cut falls before a character whose lead byte is the 7th.
      {"T", "ABCDEF" SO, 3, 3, "T 3", "ABCDEF3"},
      {"T", "ABCDE" SO "H", 3, 3, "T 3", "ABCDE" SO "3"},
      {"T", SO SO SO SO, 2, 2, "T 2", SO SO SO "2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VolumeTitle(c.title, c.n, c.volumes), c.volumeTitle);
    EXPECT_EQ(VolumeAddinName(c.name, c.n, c.volumes), c.volumeName);
  }
  EXPECT_EQ(VolumeTitle(title61, 2, 2).size(), 63u);
}

TEST(VolumeNames, AddinFileNameCharacters) {
  const char* refused[] = {"", "A B", "A\"B", "A*B", "A?B", "A/B", "A\\B", "A:B", "A<B", "A>B", "A|B", "A&B",
                           "A^B", "A%B", "A\tB", "\x01", "A\x7F",
                           // cmd parts arguments at , ; = and make reads # and $
                           "Pagex.c,", ".,", "A;B", "A=B", "A#B", "A$B",
                           // a name without its extension: ab.adi would give ab.adi1.adi
                           "ab.adi", "A-B_C.1", ".", "AB."};
  for (const char* name : refused) EXPECT_FALSE(IsValidAddinFileName(name)) << name;
  // Trail bytes that look like \ | ^ belong to their double-byte characters.
  const char* taken[] = {"ABCDEFGH", "A-B_C1", SO "ABC", PO TA, "\xB1\xB2", PO "md"};
  for (const char* name : taken) EXPECT_TRUE(IsValidAddinFileName(name)) << name;
}

// Names that Windows takes for a device, as they are or once a volume number
// is added: the add-in would go to the device.
TEST(VolumeNames, DeviceNamesAreRefused) {
  const char* refused[] = {"CON", "con", "Prn", "aux", "NUL", "COM1", "lpt9", "COM", "lpt"};
  for (const char* name : refused) EXPECT_FALSE(IsValidAddinFileName(name)) << name;
  const char* taken[] = {"CONSOLE", "NULL", "AUXX", "COM10", "COM0", "LPT10", "CO", "COMX", "COMMAND", "NULLABCD"};
  for (const char* name : taken) EXPECT_TRUE(IsValidAddinFileName(name)) << name;
}

// Which rule a refused name breaks: the first, reading the name from its
// start, and a device name only when every character is allowed.
TEST(VolumeNames, FaultOfAddinFileName) {
  using K = AddinNameFaultKind;
  const struct {
    std::string name;
    K kind;
    char character;
    std::string device;
    int volume;
  } cases[] = {
      {"ABCDEFGH", K::kNone, 0, "", 0},
      {PO TA, K::kNone, 0, "", 0},  // trail bytes 7C and 5E are no | and ^
      {"", K::kEmpty, 0, "", 0},
      {"A B", K::kSpace, ' ', "", 0},
      {"A\tB", K::kControl, '\t', "", 0},
      {"AB\x7F", K::kControl, '\x7F', "", 0},
      {"A*B", K::kForbidden, '*', "", 0},
      {"A\\B", K::kForbidden, '\\', "", 0},
      {"A$B", K::kForbidden, '$', "", 0},
      {"ab.adi", K::kDot, '.', "", 0},
      {"a;b.c d", K::kForbidden, ';', "", 0},  // the first of three
      {"a.b;c", K::kDot, '.', "", 0},
      {"NUL.txt", K::kDot, '.', "", 0},  // its extension is the fault
      {"con", K::kDeviceName, 0, "CON", 0},
      {"Lpt9", K::kDeviceName, 0, "LPT9", 0},
      {"com", K::kDeviceName, 0, "COM1", 1},  // volume 1 of several: com1
      {"LPT", K::kDeviceName, 0, "LPT1", 1},
      {"COM0", K::kNone, 0, "", 0},
  };
  for (const auto& c : cases) {
    const AddinNameFault fault = FaultOfAddinFileName(c.name);
    EXPECT_EQ(fault.kind, c.kind) << c.name;
    EXPECT_EQ(fault.character, c.character) << c.name;
    EXPECT_EQ(fault.device, c.device) << c.name;
    EXPECT_EQ(fault.volume, c.volume) << c.name;
    EXPECT_EQ(IsValidAddinFileName(c.name), c.kind == K::kNone) << c.name;
  }
}

TEST(BuildFiles, FolderValuesInTheBatchFile) {
  struct Case {
    std::string folder, written;
    bool valid;
  };
  const Case cases[] = {
      {"D:\\addins", "D:\\addins", true},
      {"D:\\addins\\", "D:\\addins\\", true},
      {"", "", true},
      {"D:\\" SO, "D:\\" SO, true},  // a trail byte 5C is special nowhere
      // Trail bytes 7C and 5E are | and ^ to a cmd that reads another code page.
      {"D:\\" PO "ver", "\"D:\\" PO "ver\"", true},
      {"D:\\" TA "x", "\"D:\\" TA "x\"", true},
      {"C:\\Program Files\\lsic", "\"C:\\Program Files\\lsic\"", true},
      {"C:\\Program Files (x86)", "\"C:\\Program Files (x86)\"", true},
      {"D:\\a&b", "\"D:\\a&b\"", true},
      {"D:\\a|b", "\"D:\\a|b\"", true},
      {"D:\\a^b", "\"D:\\a^b\"", true},
      {"D:\\a<b>", "\"D:\\a<b>\"", true},
      {"D:\\100%", "\"D:\\100%%\"", true},
      {"D:\\a,b;c=d!", "\"D:\\a,b;c=d!\"", true},
      {"D:\\s+1", "\"D:\\s+1\"", true},  // copy joins files at a + outside quotes
      {"D:\\a\"b", "", false},
      {"D:\\a\tb", "", false},
      {"D:\\a\rb", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidBatchFolder(c.folder), c.valid) << c.folder;
    if (c.valid) {
      EXPECT_EQ(BatchFolderValue(c.folder), c.written) << c.folder;
    }
  }
  EXPECT_THROW(BatchFolderValue("D:\\a\"b"), Error);
}

#ifndef _WIN32
// Where Wine's cmd runs the batch, a folder in POSIX form is written as cmd
// reads it: on drive Z:, with backslashes, a relative one from the current
// folder. Folders in Windows form stay as they are.
TEST(BuildFiles, PosixFoldersForWinesCmd) {
  std::string cwd;
  {
    std::string native = std::filesystem::current_path().string();
    for (char& c : native)
      if (c == '/') c = '\\';
    cwd = "Z:" + native;
  }
  struct Case {
    std::string folder, read;
  };
  const Case cases[] = {
      {"/tmp/out", "Z:\\tmp\\out"},
      {"/tmp//out/./x/", "Z:\\tmp\\out\\x"},
      {"/", "Z:\\"},
      {"/tmp/" PO, "Z:\\tmp\\" PO},
      {"out", cwd + "\\out"},
      {"./out/", cwd + "\\out"},
      {"../x", cwd + "\\..\\x"},
      {".", cwd},
      {"D:\\addins", "D:\\addins"},
      {"d:", "d:"},
      {"sub\\dir", "sub\\dir"},
      {SO "x", cwd + "\\" SO "x"},  // its trail byte 5C is no backslash
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string read;
    ASSERT_TRUE(InterpreterFolder(c.folder, read)) << c.folder;
    EXPECT_EQ(read, c.read) << c.folder;
  }
  EXPECT_EQ(BatchFolderValue("/tmp/a b"), "\"Z:\\tmp\\a b\"");

  TempFolder dir;
  WriteBatchFile({"/opt/lsic/bin", dir.path(), "/tmp/out"}, "NAME", 1);
  Lines lines = CrLfLines(ReadFileBytes(dir.File(kBatchFileName)));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "path Z:\\opt\\lsic\\bin");
  EXPECT_EQ(lines[6], "copy NAME.adi \"Z:\\tmp\\out\\\"");
}
#endif

TEST(BuildFiles, SameFolder) {
  struct Case {
    std::string viewer, save;
    bool same;
  };
  const Case cases[] = {
      {"D:\\viewer", "D:\\viewer", true},      {"D:\\viewer", "", true},
      {"D:\\viewer", "d:\\VIEWER", true},      {"D:\\viewer", "D:/viewer", true},
      {"D:\\viewer", "D:\\viewer\\", true},    {"D:\\viewer\\", "D:\\viewer", true},
      {"D:\\" SO, "D:\\" SO "\\", true},       {"D:\\viewer", "D:\\addins", false},
      {"D:\\viewer", "D:\\viewer2", false},    {"D:\\viewer", "E:\\viewer", false},
      {"D:\\" SO, "D:\\\x83", false},           // the trail byte 5C is no trailing separator
      {"D:\\\x83\x41", "D:\\\x83\x61", false},  // trail bytes keep their case: "ア" and "ヂ"
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameFolder(c.viewer, c.save), c.same) << c.viewer << " | " << c.save;

  // The same folder on disk.
  TempFolder dir;
  std::filesystem::create_directory(dir.File("sub"));
  EXPECT_TRUE(SameFolder(dir.File("sub"), JoinPath(dir.path(), "sub")));
#ifdef _WIN32
  // A relative save folder is read from the viewer folder, where the batch runs.
  EXPECT_TRUE(SameFolder(dir.path(), "."));
  EXPECT_FALSE(SameFolder(dir.path(), "sub"));
#else
  // A relative save folder in POSIX form is read from the current folder, as
  // the batch file names it.
  EXPECT_TRUE(SameFolder(dir.path(), std::filesystem::relative(dir.path()).string()));
  EXPECT_FALSE(SameFolder(dir.path(), "."));
  std::filesystem::create_directory_symlink(dir.File("sub"), dir.File("link"));
  EXPECT_TRUE(SameFolder(dir.File("sub"), dir.File("link")));
  // The viewer folder in the form Wine's cmd reads it in, on its drive Z:,
  // in any letter case, with a trailing backslash or without: the batch file
  // would copy each add-in onto itself.
  for (const char* save : {"Z:\\home\\me\\viewer", "z:\\HOME\\Me\\viewer\\", "Z:/home/me/viewer"})
    EXPECT_TRUE(SameFolder("/home/me/viewer", save)) << save;
  EXPECT_FALSE(SameFolder("/home/me/viewer", "Z:\\home\\me\\viewer2"));
  EXPECT_FALSE(SameFolder("/home/me/viewer", "Y:\\home\\me\\viewer"));
#endif
}

TEST(BuildFiles, BatchFileLines) {
  TempFolder dir;
  struct Case {
    const char* name;
    Folders folders;
    int volumes;
    std::size_t lines;
  };
  const Case cases[] = {
      {"same folder, 1 volume", {"L", dir.path(), dir.path()}, 1, 1 + 5},
      {"same folder, 3 volumes", {"L", dir.path(), dir.path()}, 3, 1 + 5 * 3},
      {"same folder, empty save folder", {"L", dir.path(), ""}, 2, 1 + 5 * 2},
      {"two folders, 1 volume", {"L", dir.path(), "D:\\addins"}, 1, 1 + 7},
      {"two folders, 3 volumes", {"L", dir.path(), "D:\\addins"}, 3, 1 + 7 * 3},
  };
  for (const Case& c : cases) {
    WriteBatchFile(c.folders, "NAME", c.volumes);
    EXPECT_EQ(CrLfLines(ReadFileBytes(dir.File(kBatchFileName))).size(), c.lines) << c.name;
  }
  // One volume in the viewer folder, quoted folders.
  WriteBatchFile({"C:\\Program Files\\lsic\\bin", dir.path(), dir.path()}, "ONE", 1);
  EXPECT_EQ(ReadFileBytes(dir.File(kBatchFileName)),
            JoinCrLf({"path \"C:\\Program Files\\lsic\\bin\"", "copy make1 makefile",
                      "copy TextDat.c1 TextDat.c", "del TextDat.obj", "del ONE.adi", "make"}));
  WriteBatchFile({"D:\\lsic\\bin", dir.path(), "E:\\100% add-ins"}, "ABCDEFGH", 2);
  Lines lines = CrLfLines(ReadFileBytes(dir.File(kBatchFileName)));
  ASSERT_EQ(lines.size(), 15u);
  // The copy goes into the folder or nowhere, and the add-in is deleted only
  // once it is there.
  EXPECT_EQ(lines[6], "copy ABCDEFG1.adi \"E:\\100%% add-ins\\\"");
  EXPECT_EQ(lines[7], "if not errorlevel 1 del ABCDEFG1.adi");
  EXPECT_EQ(lines[13], "copy ABCDEFG2.adi \"E:\\100%% add-ins\\\"");
  EXPECT_EQ(lines[14], "if not errorlevel 1 del ABCDEFG2.adi");
  // A folder that ends with a backslash takes no second one; one that ends
  // with a trail byte 5C takes its own.
  WriteBatchFile({"", dir.path(), "D:\\"}, "N", 1);
  EXPECT_EQ(CrLfLines(ReadFileBytes(dir.File(kBatchFileName)))[6], "copy N.adi \"D:\\\"");
  WriteBatchFile({"", dir.path(), "D:\\" SO}, "N", 1);
  EXPECT_EQ(CrLfLines(ReadFileBytes(dir.File(kBatchFileName)))[6], "copy N.adi \"D:\\" SO "\\\"");

  // A name or a folder with a trail byte | or ^ is quoted whole, wherever it stands.
  WriteBatchFile({"D:\\" TA "bin", dir.path(), "D:\\" PO "md x"}, PO "md", 1);
  EXPECT_EQ(ReadFileBytes(dir.File(kBatchFileName)),
            JoinCrLf({"path \"D:\\" TA "bin\"", "copy make1 makefile", "copy TextDat.c1 TextDat.c",
                      "del TextDat.obj", "del \"" PO "md.adi\"", "make", "copy \"" PO "md.adi\" \"D:\\" PO "md x\\\"",
                      "if not errorlevel 1 del \"" PO "md.adi\""}));

  // A + in a name or a folder: copy would join files there.
  WriteBatchFile({"", dir.path(), "D:\\s+1"}, "a+b", 1);
  lines = CrLfLines(ReadFileBytes(dir.File(kBatchFileName)));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[4], "del \"a+b.adi\"");
  EXPECT_EQ(lines[6], "copy \"a+b.adi\" \"D:\\s+1\\\"");
}

TEST(BuildFiles, ResponseFile) {
  TempFolder dir;
  WriteResponseFile(dir.path(), 7, "Title 7", "NAME7");
  EXPECT_EQ(ReadFileBytes(dir.File("response.7")), "Title 7\r\nNAME7\r\nadi\r\ny\r\n");
}

// The volume make file from the template, rule by rule.
TEST(BuildFiles, VolumeMakeFileRules) {
  struct Case {
    const char* name;
    std::string templ;  // the template's bytes
    Lines lines;        // the make file's lines before the four appended ones
  };
  const Case cases[] = {
      {"empty template", "", {}},
      {"marker first", MARKER "\r\nTARGET = x\r\n", {}},
      {"marker inside a line", "A = 1\r\n# " MARKER " here\r\nB = 2\r\n", {"A = 1"}},
      {"no marker: all lines through the rules",
       "A = 1\r\n\r\nTARGET = X\r\nOBJS = a.obj\r\nZ",
       {"A = 1", "", "TARGET\t= NAME3", "OBJS\t= Pagex.obj TextDat.obj", "Z"}},
      {"TARGETS is replaced, Target is not",
       "TARGETS = x\r\nTarget = x\r\n",
       {"TARGET\t= NAME3", "Target = x"}},
      {"two TARGET lines", "TARGET = a\r\nTARGET = b\r\n", {"TARGET\t= NAME3", "TARGET\t= NAME3"}},
      {"OBJ and objs are not OBJS",
       "OBJ = x\r\nobjs = y\r\n OBJS = z\r\n",
       {"OBJ = x", "objs = y", " OBJS = z"}},
      {"TARGET with the add-in maker: no redirection",
       "TARGET = tools\\mkuadin\r\n",
       {"TARGET\t= NAME3"}},
      {"add-in maker line",
       "\ttools\\mkuadin $(TARGET)\r\nnext\r\n",
       {"\ttools\\mkuadin $(TARGET) < response.3", "next"}},
      {"add-in maker and marker: redirected, reading goes on",
       "\ttools\\mkuadin x " MARKER "\r\nafter\r\n" MARKER "\r\ngone\r\n",
       {"\ttools\\mkuadin x " MARKER " < response.3", "after"}},
      {"letter case counts",
       "tools\\MKUADIN\r\n\x88\xC8\x89\xBAuser\x8E\x77\x92\xE8\r\n",
       {"tools\\MKUADIN", "\x88\xC8\x89\xBAuser\x8E\x77\x92\xE8"}},
      {"Ctrl-Z ends the template",
       "A\r\n\x1A"
       "TARGET = x\r\n",
       {"A"}},
      {"line feeds alone make one line", "A\nTARGET = x\n", {"A\nTARGET = x\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    WriteFileBytes(dir.File("makefile.org"), c.templ);
    WriteVolumeMakeFile(dir.path(), 3, "NAME3");
    Lines want = c.lines;
    want.insert(want.end(), kFourLines.begin(), kFourLines.end());
    EXPECT_EQ(ReadFileBytes(dir.File("make3")), JoinCrLf(want));
  }
}

// Template lines longer than the pieces the template is read in: each rule
// holds as on a short line, wherever its words fall across the seams.
TEST(BuildFiles, VolumeMakeFileLongLines) {
  constexpr std::size_t kPiece = std::size_t{1} << 16;
  const std::string maker = "tools\\mkuadin", marker = MARKER;
  enum Outcome { kCopied, kRedirected, kStops, kTarget, kObjs };
  struct Case {
    std::string name, line;
    Outcome outcome;
  };
  // A line of 3 pieces and a bit (or `size` bytes) with the words put in.
  auto with = [&](std::initializer_list<std::pair<std::size_t, std::string>> words, std::size_t size = 0) {
    std::string line(size > 0 ? size : 3 * kPiece + 100, 'x');
    for (const auto& [at, word] : words) line.replace(at, word.size(), word);
    return line;
  };
  std::vector<Case> cases = {
      {"neither word", with({}), kCopied},
      {"TARGET line", with({{0, "TARGET"}, {kPiece - 3, maker}, {2 * kPiece, marker}}), kTarget},
      {"OBJS line", with({{0, "OBJS"}, {2 * kPiece, marker}}), kObjs},
      {"ends at a seam", with({}, 2 * kPiece), kCopied},
  };
  for (std::size_t at : {kPiece - 13, kPiece - 12, kPiece - 7, kPiece - 1, kPiece, 3 * kPiece - 5}) {
    const std::string where = " at " + std::to_string(at);
    cases.push_back({"maker" + where, with({{at, maker}}), kRedirected});
    cases.push_back({"marker" + where, with({{at, marker}}), kStops});
    cases.push_back({"marker first, maker" + where, with({{10, marker}, {at, maker}}), kRedirected});
    cases.push_back({"maker first, marker" + where, with({{10, maker}, {at, marker}}), kRedirected});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    WriteFileBytes(dir.File("makefile.org"), "A = 1\r\n" + c.line + "\r\nB = 2\r\n");
    WriteVolumeMakeFile(dir.path(), 3, "NAME3");
    Lines want = {"A = 1"};
    switch (c.outcome) {
      case kCopied: want.push_back(c.line); break;
      case kRedirected: want.push_back(c.line + " < response.3"); break;
      case kTarget: want.push_back("TARGET\t= NAME3"); break;
      case kObjs: want.push_back("OBJS\t= Pagex.obj TextDat.obj"); break;
      case kStops: break;
    }
    if (c.outcome != kStops) want.push_back("B = 2");
    want.insert(want.end(), kFourLines.begin(), kFourLines.end());
    EXPECT_TRUE(ReadFileBytes(dir.File("make3")) == JoinCrLf(want));
  }
}

#ifndef _WIN32
// A template line of 64 MiB is read in bounded memory: the make file is formed
// in a process whose address space may grow by no more than 32 MiB.
TEST(BuildFiles, LongTemplateLineInBoundedMemory) {
  constexpr std::size_t kLine = std::size_t{64} << 20;
  TempFolder dir;
  {
    std::ofstream out(dir.File("makefile.org"), std::ios::binary);
    out << "TARGET = X\r\n";
    const std::string block(1 << 20, 'x');
    for (std::size_t i = 0; i < kLine / block.size(); ++i) out << block;
    out << "\ttools\\mkuadin\r\nend\r\n";
    ASSERT_TRUE(out.good());
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    std::ifstream status("/proc/self/status");
    std::string key;
    unsigned long kib = 0;
    while (status >> key && key != "VmSize:") {
    }
    status >> kib;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = (kib << 10) + (std::size_t{32} << 20);
    if (kib == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
    try {
      WriteVolumeMakeFile(dir.path(), 1, "N");
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "1: the make file could not be formed within the limit";
  const std::string want = "TARGET\t= N\r\n" + std::string(kLine, 'x') + "\ttools\\mkuadin < response.1\r\nend\r\n" +
                           JoinCrLf(kFourLines);
  EXPECT_TRUE(ReadFileBytes(dir.File("make1")) == want);
}
#endif

TEST(BuildFiles, MissingTemplate) {
  TempFolder dir;
  try {
    WriteVolumeMakeFile(dir.path(), 1, "NAME1");
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), 2);
    EXPECT_EQ(std::string(e.what()), std::string(IoError(2).what()));
  }
  EXPECT_FALSE(FileExists(dir.File("make1")));
}

}  // namespace
}  // namespace pagex
