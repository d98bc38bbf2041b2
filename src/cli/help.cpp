/*
 * Builds the console help and the roff manual page from static tables of Japanese and English text
 * pairs: option texts, per-command examples, the command list and general notes. Pick chooses one
 * side of a pair by language and passes it through Cp932, so every piece of output is CP932 bytes.
 * Overview and CommandHelp lay the texts out as indented plain text. ManPage runs each text
 * through Paragraph, then Roff, to join and escape it. Synopsis is shared by the help and the
 * manual page, and FindOption links each command's option list to its text by exact name, leading
 * dashes included.
 */
#include "cli/help.h"

#include "cli/commands.h"
#include "text/cp932.h"
#include "text/messages.h"

namespace pagex {

namespace {

// ---- What each option does. Lines are broken by hand; the help indents
// them, the manual page fills them.
struct OptionText {
  // Compared byte for byte with the OptionSpec names in a command's option list, so it must be
  // spelled exactly as the parser's option, dashes and all.
  std::string_view name;
  std::string_view value;  // empty for a flag
  // Lines are broken with \n by hand; Indented re-indents after each one for the help, while
  // Paragraph joins them into one paragraph for the manual page.
  MessageText text;
};

// The manual page's OPTIONS section follows this order, each entry once, while CommandHelp follows
// the command's own option order. An option a command knows but that has no entry here is skipped
// in CommandHelp and shown by bare name in Synopsis.
constexpr OptionText kOptionTexts[] = {
    {"--title", "TITLE",
     {"アドインのタイトル。61 バイトまで (全角文字は 2 バイト)。巻が複数あるときは\n"
      "各巻のタイトルの後に \" 1\"、\" 2\"、... が付きます",
      "the add-in's title, at most 61 bytes (a double-byte character counts 2); with\n"
      "several volumes, each volume's title ends with \" 1\", \" 2\", ..."}},
    {"--name", "NAME",
     {"アドインのファイル名 (拡張子なし、.adi が付きます)。8 バイトまで。巻が複数の\n"
      "ときは NAME1、NAME2、... (8 バイトの名前は 7 バイトに切ってから番号)。空白、\n"
      "制御文字、\" * ? / \\ : < > | & ^ % , ; = # $ . と装置名 (CON, PRN, AUX, NUL,\n"
      "COM1-COM9, LPT1-LPT9) は使えません",
      "the add-in's file name without extension (.adi is added), at most 8 bytes;\n"
      "with several volumes NAME1, NAME2, ... (a name of 8 bytes is cut to 7 before\n"
      "the number). Not allowed: space, control characters, \" * ? / \\ : < > | & ^ %\n"
      ", ; = # $ . and device names (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9)"}},
    {"--password", "PASSWORD",
     {"本文を暗号化します: 英字 A-Z と数字 0-9 を 26 文字まで (a-z は A-Z として\n"
      "読みます)。省くと暗号化しません。decode と verify では暗号化した巻を読むのに使います",
      "encipher the text: up to 26 letters A-Z and digits 0-9 (a-z are read as\n"
      "A-Z); left out, the text is not enciphered. decode and verify read\n"
      "enciphered volumes with it"}},
    {"--viewer-dir", "DIR",
     {"ビューアのソースフォルダ: makefile.org とビューアのソースがあり、書き出す\n"
      "ファイルはすべてここに入ります",
      "the viewer source folder: it holds makefile.org and the viewer's sources,\n"
      "and receives every file written"}},
    {"--lsic-bin", "DIR",
     {"LSI-C の bin フォルダ (バッチファイルの path 行)。Linux ではこれがないと\n"
      "ビルドせず、ファイルだけを書きます",
      "the LSI-C bin folder, for the batch file's path line. On Linux, without it\n"
      "the files are written and no build is started"}},
    {"--save-dir", "DIR",
     {"できたアドインのコピー先のフォルダ。省くとビューアのソースフォルダに残ります",
      "the folder the finished add-ins are copied into; left out, they stay in the\n"
      "viewer source folder"}},
    {"--no-build", "",
     {"ファイルを書くだけで、AdiGen.bat を起動しません",
      "write the files; do not start AdiGen.bat"}},
    {"--wait", "",
     {"AdiGen.bat を起動して終わるまで待ち、その出力 (AdiGen.log) を表示し、巻ごとに\n"
      "1 行、アドインが届いたか (arrived) 届かなかったか (missing) を標準出力に\n"
      "書きます。届かないアドインがあれば終了コード 1。Ctrl+C で待つのをやめても\n"
      "ビルドは続きます (終了コード 130)。ビルドが終わるまで、そのフォルダでの\n"
      "次の generate はできません (--wait がなくても同じです)",
      "start AdiGen.bat and wait for it to end, showing its output (AdiGen.log);\n"
      "then write one line per volume to standard output, \"arrived\" or \"missing\"\n"
      "and the add-in, and exit with 1 when one is missing or could not be copied.\n"
      "Ctrl+C stops the wait (exit 130), not the build. Until the build ends, no\n"
      "other generate can write into the folder (so also without --wait)"}},
    {"--encoding", "ENC",
     {"テキストのエンコーディング: auto (既定: 見て決めます)、cp932 (sjis、shift_jis、\n"
      "shift-jis、windows-31j: そのままのバイトで読みます)、utf-8 (utf8)、utf-16\n"
      "(utf16: BOM のバイト順、BOM がなければリトルエンディアン)、utf-16le、\n"
      "utf-16be。大文字小文字は区別しません",
      "the text's encoding: auto (the default: what the text looks like), cp932\n"
      "(sjis, shift_jis, shift-jis, windows-31j: the bytes as they stand), utf-8\n"
      "(utf8), utf-16 (utf16: the byte order of its BOM, little-endian without\n"
      "one), utf-16le, utf-16be; in any case"}},
    {"--as-is", "",
     {"--encoding=cp932 と同じ: Shift-JIS のバイトをそのまま読みます",
      "the same as --encoding=cp932: read the Shift-JIS bytes as they stand"}},
    {"--lf-ends-line", "",
     {"LF だけでも行が終わります (auto では LF だけのテキストならそうなります)",
      "a line feed alone ends a line too (auto does so for a text with LF line\n"
      "ends and no CR)"}},
    {"--aozora", "",
     {"青空文庫のテキストの注記を整えて読みます: ルビは（）に入れて残すか除き、\n"
      "外字注記は Shift-JIS の文字に (ないものは〓に)、ほかの注記は除くか、表す\n"
      "ものにします。冒頭の凡例のブロックは除きます。ほかの行はそのままの位置です",
      "tidy the notation of an Aozora Bunko text as it is read: readings (ruby)\n"
      "kept in full-width brackets or dropped, gaiji notes as their Shift-JIS\n"
      "character (the geta mark 〓 where there is none), other notes dropped or\n"
      "as what they stand for, the legend block near the top left out; every\n"
      "other line keeps its place"}},
    {"--ruby", "keep|drop",
     {"--aozora で、ルビを残す (keep、既定) か除く (drop) か",
      "with --aozora: keep the readings (the default) or drop them"}},
    {"--output-encoding", "ENC",
     {"標準出力のエンコーディング: cp932 (テキストのバイトそのまま) か utf-8。\n"
      "省くと、端末にはその文字コードで、パイプやファイルにはそのままのバイトで書きます",
      "the encoding of standard output: cp932 (the text's bytes as they are) or\n"
      "utf-8. Left out, a terminal gets its own encoding and a pipe or a file the\n"
      "bytes as they are"}},
};

// ---- The commands.
constexpr Example kGenerateExamples[] = {
    {"pagexgen generate novel.txt --title \"A novel\" --name NOVEL --viewer-dir ~/pagex --lsic-bin ~/lsic/bin --wait",
     {"Shift-JIS のテキストから巻ごとのファイルを書き、ビルドして終わるまで待ちます",
      "write the files of each volume of a Shift-JIS text, build them and wait"}},
    {"pagexgen generate notes-utf8.txt --title Notes --name NOTES --viewer-dir ~/pagex --no-build",
     {"UTF-8 のテキスト (変換して読みます) のファイルだけを書きます",
      "write the files of a UTF-8 text (read converted), without a build"}},
    {"pagexgen generate neko.txt --aozora --title 吾輩は猫である --name NEKO --viewer-dir ~/pagex --no-build",
     {"青空文庫のテキストを、注記を整えて", "an Aozora Bunko text, its notation tidied"}},
    {"pagexgen generate diary.txt --title Diary --name DIARY --password SECRET42 --viewer-dir ~/pagex --no-build",
     {"パスワードで本文を暗号化します", "encipher the text with a password"}},
};
constexpr Example kPlanExamples[] = {
    {"pagexgen plan neko.txt --aozora --name NEKO --title 吾輩は猫である",
     {"巻の分かれ方と、各巻のアドインの名前とタイトル", "the volumes, and each one's add-in name and title"}},
};
constexpr Example kTextExamples[] = {
    {"pagexgen text neko.txt --aozora --ruby=drop | head -n 20",
     {"アドインに入るとおりの本文 (ルビを除いて)", "the text as the add-ins will hold it, readings dropped"}},
};
constexpr Example kDecodeExamples[] = {
    {"pagexgen decode ~/pagex/TextDat.c1 --password SECRET42",
     {"暗号化した巻の本文を表示します", "show the text of an enciphered volume"}},
};
constexpr Example kVerifyExamples[] = {
    {"pagexgen verify diary.txt --viewer-dir ~/pagex --password SECRET42",
     {"書いたファイルがテキストをそのまま持っているか確かめます",
      "check that the files written give back the text exactly"}},
};

// This order sets the order of the overview's command list, the SYNOPSIS and COMMANDS sections and
// the manual page's EXAMPLES. Each entry needs at least one example, because Overview takes
// front() of every examples span.
constexpr Command kCommands[] = {
    {"generate", Generate, kGenerateOptions, "INPUT",
     {"テキストを巻に分け、ビルドのファイルを書いてビルド (AdiGen.bat) を起動します",
      "cut a text into volumes, write the build files and start the build"},
     {"INPUT (ファイル、または - で標準入力) を 25,000 バイト以内の巻に行単位で\n"
      "分け、巻ごとに TextDat.cN、makeN、response.N を、そして AdiGen.bat を\n"
      "ビューアのソースフォルダに書き、そこで AdiGen.bat を起動します。AdiGen.bat は\n"
      "LSI-C とビューアのツールで各巻のアドイン (NAME.adi、NAME1.adi、...) を作り、\n"
      "保存フォルダにコピーします。Linux では Wine で起動します (WINEPREFIX の\n"
      "プレフィックス)。--title と --name は必須です",
      "cuts INPUT (a file, or - for standard input) into volumes of whole lines of\n"
      "at most 25,000 bytes and writes, into the viewer source folder, TextDat.cN,\n"
      "makeN and response.N for each volume and AdiGen.bat; then starts AdiGen.bat\n"
      "there, which builds each volume's add-in (NAME.adi, or NAME1.adi, ...) with\n"
      "LSI-C and the viewer's tools and copies it into the save folder. On Linux\n"
      "the batch runs under Wine (the prefix of WINEPREFIX). --title and --name\n"
      "are required"},
     kGenerateExamples},
    {"plan", Plan, kPlanOptions, "INPUT",
     {"テキストがどう巻に分かれるかを表示します (何も書きません)", "list the volumes a text gives; writes nothing"},
     {"巻ごとに 1 行、最初と最後の行番号、行のバイト数 (行末を除く) と、平文の\n"
      "巻が持つ TextSize (ビューアに渡す本文の大きさ: エスケープと行末を含む) を\n"
      "表示します。--name と --title を付けると、各巻のアドインの名前とタイトルも\n"
      "ビルドのファイルのとおりに表示します。テキストを最後まで読めたときだけ表を\n"
      "書きます",
      "lists one line per volume: its first and last line numbers, the bytes of\n"
      "its lines (without line ends) and its TextSize in the plain form (the size\n"
      "of the text the viewer is given: escapes and line ends included). With\n"
      "--name and --title, each volume's add-in name and title too, as the build\n"
      "files hold them. The table is written once the whole text has been read"},
     kPlanExamples},
    {"text", Text, kTextOptions, "INPUT",
     {"アドインに入るとおりの本文を書き出します", "write the text as the add-ins will hold it"},
     {"INPUT を読みのオプションのとおりに読み、各行を CR LF 付きで標準出力に\n"
      "書きます。ほかには何も書きません",
      "reads INPUT as the reading options say and writes each line, followed by\n"
      "CR LF, to standard output; writes nothing else"},
     kTextExamples},
    {"decode", Decode, kDecodeOptions, "FILE",
     {"テキストデータファイル (TextDat.cN) の本文を書き出します", "write the text of one text data file (TextDat.cN)"},
     {"FILE の本文を標準出力に書きます。暗号化した巻の検査値は最後の数十バイト\n"
      "しか見ないので、違うパスワードで通ることがあります。確かめるには verify を\n"
      "使います",
      "writes the text of FILE to standard output. The check value of an\n"
      "enciphered volume sees only its last few dozen bytes, so a wrong password\n"
      "can pass it: verify is the strong check"},
     kDecodeExamples},
    {"verify", Verify, kVerifyOptions, "INPUT",
     {"ビューアのソースフォルダのファイルがテキストを持っているか確かめます",
      "check that a viewer folder's files give back a text"},
     {"ビューアのソースフォルダの TextDat.c1、TextDat.c2、... が INPUT (読みの\n"
      "オプションのとおりに読んだもの) を、generate が分けるとおりに、そのまま\n"
      "持っているか、AdiGen.bat の巻の数が合っているかを確かめます",
      "checks that TextDat.c1, TextDat.c2, ... of the viewer source folder give\n"
      "back INPUT exactly (as read with the reading options), cut where generate\n"
      "cuts it, and that AdiGen.bat has as many volumes"},
     kVerifyExamples},
};

// ---- The parts of the help that are no command's.
constexpr MessageText kTagline{"テキストを CALEID のテキストビューア・アドインにします",
                               "turn a text into text viewer add-ins for the CALEID handheld"};
// Section headings, in both languages, shared by the overview, the command help and the man page.
constexpr MessageText kUsageWord{"使い方", "usage"};
constexpr MessageText kCommandsWord{"コマンド", "commands"};
constexpr MessageText kOptionsWord{"オプション", "options"};
constexpr MessageText kExamplesWord{"例", "examples"};
constexpr MessageText kCommandHelpLine{"そのコマンドのヘルプ", "the command's help"};
constexpr MessageText kTexts{
    "テキストは Shift-JIS、UTF-8、UTF-16 のどれでも、見て読みます (--encoding)。",
    "A text is read as Shift-JIS, UTF-8 or UTF-16, whichever it is (--encoding)."};
// Printed at the end of the overview, at the end of each command's help and as the manual page's
// EXIT STATUS section.
constexpr MessageText kExitStatus{
    "終了コード: 0 成功、1 失敗 (入力やフォルダがない、読めないテキスト、ファイルの\n"
    "エラー、ビルドの失敗、--wait で届かないアドイン)、2 使い方の誤り、130 Ctrl+C\n"
    "でビルドを待つのをやめた",
    "exit status: 0 success, 1 failure (missing input or folder, a text refused,\n"
    "a file error, the build not started, with --wait an add-in missing), 2 usage\n"
    "error, 130 the wait for the build stopped with Ctrl+C"};
// Used only by Overview.
constexpr MessageText kSeeMan{"詳しくは 'man pagexgen' を見て下さい。", "See 'man pagexgen' for the whole manual."};
// Used only in the manual page, after the list of options.
constexpr MessageText kReadingOptionsNote{
    "--encoding、--as-is、--lf-ends-line、--aozora、--ruby は読みのオプションです。\n"
    "-- で始まる値は --option=value と書きます。",
    "--encoding, --as-is, --lf-ends-line, --aozora and --ruby are the reading\n"
    "options. A value that begins with -- is written --option=value."};
// Used only in the manual page's FILES section, before the list of written files.
constexpr MessageText kFoldersNote{
    "Windows では、省いたフォルダのオプションは pagexgen.exe と同じフォルダの\n"
    "PagexG.ini (ウィンドウのプログラム PagexG.exe の設定ファイル、セクション System、\n"
    "キー PagexSrcFolder、LsiCBinFolder、AddinSaveFolder) から取ります。",
    "On Windows, a folder option left out is taken from PagexG.ini beside\n"
    "pagexgen.exe, the settings file of the window program PagexG.exe (section\n"
    "System, keys PagexSrcFolder, LsiCBinFolder, AddinSaveFolder)."};

// Filled into the manual page's DESCRIPTION section, followed by kTexts.
constexpr MessageText kManDescription{
    "pagexgen はテキストを行単位の巻に分け、巻ごとに本文の C ソース、メイクファイル、\n"
    "レスポンスファイルを、そしてデバイスのツールチェーンで全巻をビルドするバッチ\n"
    "ファイルを書き、そのバッチを起動します。ウィンドウのプログラム PagexG.exe の\n"
    "コマンドライン版で、同じファイルを書きます。巻は 25,000 バイトまでで、1 行は\n"
    "24,999 バイトまでです。",
    "pagexgen cuts a text into volumes of whole lines and writes, for each volume,\n"
    "the C source of its text, a make file and a response file, and one batch file\n"
    "that builds every volume with the device's tool chain; then it starts that\n"
    "batch. It is the command-line form of the window program PagexG.exe and writes\n"
    "the very same files. A volume holds at most 25,000 bytes, a line at most\n"
    "24,999."};
// The manual page's ENVIRONMENT section.
constexpr MessageText kManEnvironment{
    "LC_ALL、LC_MESSAGES、LANG: ja で始まるとメッセージとヘルプは日本語、ほかは英語\n"
    "です。WINEPREFIX: Linux で AdiGen.bat を起動する Wine のプレフィックス (既定は\n"
    "~/.wine)。",
    "LC_ALL, LC_MESSAGES, LANG: where the first that is set begins with ja, the\n"
    "messages and the help are Japanese, English elsewhere. WINEPREFIX: on Linux,\n"
    "the Wine prefix AdiGen.bat runs in (~/.wine by default)."};
constexpr MessageText kManFiles{
    "ビューアのソースフォルダに書くファイル: TextDat.cN、makeN、response.N、\n"
    "AdiGen.bat、ビルドの出力 AdiGen.log。",
    "Written into the viewer source folder: TextDat.cN, makeN, response.N,\n"
    "AdiGen.bat, and the build's output AdiGen.log."};
constexpr MessageText kManSeeAlso{"PagexG.exe (Windows のウィンドウのプログラム)、wine(1)",
                                  "PagexG.exe (the window program, on Windows), wine(1)"};

// Every text that reaches output passes through here, so Paragraph and Roff, which work on its
// result, measure characters with CharLength on CP932 bytes.
std::string Cp932(std::string_view utf8) { return SourceTextToCp932(utf8); }

// Any language other than Japanese gets the English side.
std::string Pick(const MessageText& t, Language language) { return Cp932(language == Language::kJapanese ? t.ja : t.en); }

// The text with each line after a line end indented as the first.
std::string Indented(const std::string& text, const std::string& indent) {
  // Example: text "a\nb" with indent "  " gives "  a\n  b\n"; a text ending in \n would end with a
  // line holding only the indent.
  std::string out = indent;
  for (char c : text) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out + "\n";
}

// "--title TITLE" for an option with a value, "--no-build" for a flag.
std::string OptionLabel(const OptionText& o) {
  return std::string(o.name) + (o.value.empty() ? "" : " " + std::string(o.value));
}

// Linear search of kOptionTexts; null when the option has no text.
const OptionText* FindOption(std::string_view name) {
  for (const OptionText& o : kOptionTexts)
    if (o.name == name) return &o;
  return nullptr;
}

// "pagexgen plan INPUT [--encoding ENC] [--as-is] ..." wrapped at 79.
std::string Synopsis(const Command& c) {
  // Continuation lines start with head.size() blanks. Each item begins " [", so wrapped brackets
  // line up under the first item's bracket at column head.size()+1.
  const std::string head = "pagexgen " + std::string(c.name) + " " + std::string(c.operands);
  const std::string indent(head.size() + 1, ' ');
  std::string out = head;
  std::size_t column = head.size();
  for (const OptionSpec& known : c.options) {
    const OptionText* o = FindOption(known.name);
    std::string item = " [" + (o ? OptionLabel(*o) : std::string(known.name)) + "]";
    // Only for generate are --title and --name shown without brackets. " [--title TITLE]" loses
    // its first two characters and its last one, giving "--title TITLE", which is then prefixed
    // with a blank.
    if (known.name == std::string_view("--title") || known.name == std::string_view("--name"))
      if (c.name == "generate") item = " " + item.substr(2, item.size() - 3);
    // The test runs before every item, even the first; an item wider than the room left goes whole
    // onto a new line, and a single item over 79 would still overrun.
    if (column + item.size() > 79) {
      out += "\n" + indent.substr(1);
      // Matches the blanks just written, so later widths count from there.
      column = indent.size() - 1;
    }
    out += item;
    column += item.size();
  }
  return out;
}

// Each example becomes "  what it does:\n    the command line\n".
std::string Examples(std::span<const Example> examples, Language language) {
  std::string out;
  for (const Example& e : examples) out += "  " + Pick(e.says, language) + ":\n    " + Cp932(e.line) + "\n";
  return out;
}

// roff: a leading dot or quote would be a request; backslashes are escaped.
// The help's lines as one paragraph for roff to fill: a line break between
// two double-byte characters goes (Japanese has no blank there), any other
// becomes a blank, as roff would make it.
std::string Paragraph(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') {
      // Copies a whole character so that i, after the loop's ++i, lands on the next character's
      // first byte; a trail byte is never tested as a line end.
      const std::size_t n = CharLength(text, i);
      out += text.substr(i, n);
      i += n - 1;
      continue;
    }
    // "ファイル\nだけ" joins to "ファイルだけ", while "with\nseveral" becomes "with several". A line end at
    // the very start (out empty) or the very end (no character after) always becomes a blank.
    const bool before = !out.empty() && CharLength(out, LastCharPos(out)) == 2;
    const bool after = i + 1 < text.size() && CharLength(text, i + 1) == 2;
    if (!(before && after)) out += ' ';
  }
  return out;
}

// A double-byte character is followed by "\:", a place where a line may
// break: Japanese has no blanks to break at.
std::string Roff(const std::string& text) {
  std::string out;
  // True at the start and after each \n, so a leading dot or quote on any output line is guarded
  // with \&.
  bool lineStart = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    lineStart = c == '\n';
    // Both bytes of a double-byte character are copied before the backslash and dash tests, so a
    // trail byte is never escaped as if it were one of them.
    if (CharLength(text, i) == 2) {
      out += text.substr(i++, 2);
      out += "\\:";
    } else if (c == '\\') {
      // \e prints a literal backslash in roff.
      out += "\\e";
    } else if (c == '-') {
      // \- prints a plain minus, so option names such as --title read as typed.
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// The whole command table, in its declared order.
std::span<const Command> Commands() { return kCommands; }

// Linear search by exact name; null for an unknown command.
const Command* FindCommand(std::string_view name) {
  for (const Command& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

// The text pair of an option, or null when kOptionTexts has none.
const MessageText* OptionHelp(std::string_view option) {
  const OptionText* o = FindOption(option);
  return o ? &o->text : nullptr;
}

std::string Overview(Language language) {
  std::string out = "pagexgen: " + Pick(kTagline, language) + "\n\n";
  out += Pick(kUsageWord, language) + ":\n  pagexgen COMMAND [OPTIONS] ...\n  pagexgen COMMAND --help   (" +
         Pick(kCommandHelpLine, language) + ")\n  pagexgen --help | --version\n\n";
  out += Pick(kCommandsWord, language) + ":\n";
  for (const Command& c : kCommands) {
    std::string name(c.name);
    // Pads each name with blanks to 10 columns so the summaries line up; resize would cut a longer
    // name, but the longest here, generate, has 8.
    name.resize(10, ' ');
    out += "  " + name + Pick(c.summary, language) + "\n";
  }
  out += "\n" + Pick(kExamplesWord, language) + ":\n";
  // Only each command's first example, which is why every examples array must be non-empty.
  for (const Command& c : kCommands) out += "  " + Cp932(c.examples.front().line) + "\n";
  out += "\n" + Pick(kTexts, language) + "\n" + Pick(kExitStatus, language) + "\n" + Pick(kSeeMan, language) + "\n";
  return out;
}

// Sections in order: usage with the wrapped synopsis, the description, each known option with its
// text indented six blanks, the examples and the exit status.
std::string CommandHelp(const Command& c, Language language) {
  std::string out = Pick(kUsageWord, language) + ":\n" + Indented(Synopsis(c), "  ") + "\n";
  out += Indented(Pick(c.description, language), "  ") + "\n";
  out += Pick(kOptionsWord, language) + ":\n";
  for (const OptionSpec& known : c.options) {
    const OptionText* o = FindOption(known.name);
    if (!o) continue;
    // The label sits on its own line, with the text below it more deeply indented.
    out += "  " + OptionLabel(*o) + "\n" + Indented(Pick(o->text, language), "      ");
  }
  out += "\n" + Pick(kExamplesWord, language) + ":\n" + Examples(c.examples, language);
  out += "\n" + Pick(kExitStatus, language) + "\n";
  return out;
}

// Empty date field in .TH; the version goes into the source field. The .ad l that follows keeps
// the right margin ragged.
std::string ManPage(Language language, std::string_view version) {
  const bool ja = language == Language::kJapanese;
  // Section names stay in English in the English page and are converted to CP932 in the Japanese
  // one.
  auto section = [&](const char* en, const char* jaName) { return std::string(".SH ") + (ja ? Cp932(jaName) : en) + "\n"; };
  // Lines filled but not justified: Japanese stretched to the margin reads badly.
  std::string out = ".TH PAGEXGEN 1 \"\" \"pagexgen " + std::string(version) + "\" \"User Commands\"\n.ad l\n";
  // The "name \- description" form that NAME sections use, here with the tagline.
  out += section("NAME", "名前") + "pagexgen \\- " + Roff(Pick(kTagline, language)) + "\n";
  // Paragraph must run before Roff. Roff appends "\:" after each double-byte character, so joining
  // afterwards would find ':' before a line end and put a blank between two Japanese characters.
  auto filled = [&](const MessageText& t) { return Roff(Paragraph(Pick(t, language))) + "\n"; };
  // .nf keeps the line breaks and indentation Synopsis made; Roff still escapes each dash.
  out += section("SYNOPSIS", "書式") + ".nf\n";
  for (const Command& c : kCommands) out += Roff(Synopsis(c)) + "\n";
  // Written already escaped, so it does not go through Roff.
  out += "pagexgen COMMAND \\-\\-help\npagexgen \\-\\-help | \\-\\-version\n.fi\n";
  out += section("DESCRIPTION", "説明");
  out += filled(kManDescription);
  out += ".PP\n" + filled(kTexts);
  out += section("COMMANDS", "コマンド");
  for (const Command& c : kCommands)
    out += ".TP\n.B " + std::string(c.name) + "\n" + filled(c.description);
  out += section("OPTIONS", "オプション");
  // Every option in kOptionTexts, whichever commands take it.
  for (const OptionText& o : kOptionTexts)
    out += ".TP\n.B " + Roff(OptionLabel(o)) + "\n" + filled(o.text);
  out += ".PP\n" + filled(kReadingOptionsNote);
  out += section("EXIT STATUS", "終了コード");
  out += filled(kExitStatus);
  out += section("ENVIRONMENT", "環境変数");
  out += filled(kManEnvironment);
  out += section("FILES", "ファイル");
  out += filled(kFoldersNote);
  out += ".PP\n" + filled(kManFiles);
  out += section("EXAMPLES", "例");
  // .RS and .nf indent each command line and keep roff from filling or breaking it.
  for (const Command& c : kCommands)
    for (const Example& e : c.examples)
      out += ".PP\n" + Roff(Pick(e.says, language)) + ":\n.RS\n.nf\n" + Roff(Cp932(e.line)) + "\n.fi\n.RE\n";
  out += section("SEE ALSO", "関連項目");
  out += filled(kManSeeAlso);
  return out;
}

}  // namespace pagex
