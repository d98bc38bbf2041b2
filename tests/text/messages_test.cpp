// The table of messages: the window's texts, word for word, and every text
// of both languages made CP932 by the table's own conversion exactly as the
// platform converts it (a character without a CP932 form would become "?").
#include "text/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "support/words.h"
#include "text/encoding.h"
#include "text/errors.h"
#include "text/reading.h"

namespace pagex {
namespace {

using testing::Ja;

// The test goes on even when Utf8ToCp932 refuses the text: the refusal is recorded as a failure,
// and the case then compares against whatever out holds.
std::string Cp932Of(const char* utf8) {
  std::string out;
  EXPECT_TRUE(Utf8ToCp932(utf8, out)) << utf8;
  return out;
}

// Each case's bytes come from the program itself: a message with its arguments filled in, an
// exception's what(), or the raw template marker. They are compared with the readable UTF-8
// written beside them.
TEST(Messages, TheWindowsTextsWordForWord) {
  struct Case {
    std::string words;
    // Written as UTF-8 so the expected text can be read here. It is converted to CP932 only when
    // compared, while words already holds CP932 bytes.
    const char* readable;  // UTF-8
  } cases[] = {
      {Ja(msg::kNoSourceFile), "入力ファイルを指定して下さい。"},
      {Ja(msg::kNoAddinTitle), "アドイン・タイトルを指定して下さい。"},
      {Ja(msg::kNoAddinFileName), "アドイン・ファイル名を指定して下さい。"},
      {Ja(msg::kBadAddinFileName),
       "アドイン・ファイル名には空白、制御文字と \" * ? / \\ : < > | & ^ % , ; = # $ . は使えません。"
       "装置名 CON、PRN、AUX、NUL、COM1～COM9、LPT1～LPT9 になる名前 (番号を付けたときも) も使えません。"},
      {Ja(msg::kBadFolder, {"", "X"}), "フォルダ名には \" と制御文字は使えません: X"},
      {Ja(msg::kLineTooLong, {"3", "25000", "24999"}), "3 行目が長すぎます (25000 バイト)。1 行は 24999 バイトまでです。"},
      {Ja(msg::kLineTooLongAtLeast, {"1", "24999", "24999"}),
       "1 行目が長すぎます (24999 バイト以上)。1 行は 24999 バイトまでです。"},
      {Ja(msg::kLfLineEnds), "このファイルの行末は LF だけのようです。行末は CR LF にして下さい。"},
      {Ja(msg::kBadAddinTitle), "アドイン・タイトルには制御文字は使えません。"},
      {Ja(msg::kNoViewerFolder), "Pagex Src フォルダを指定して下さい。"},
      {Ja(msg::kFolderNotFound, {Ja(msg::kAddinSaveFolder), "X"}), "Addin 保存 フォルダが見つかりません: X"},
      {Ja(msg::kSetInSettings), "\n環境設定... で設定します。"},
      {Ja(msg::kNoTemplate), "Pagex Src フォルダに makefile.org (アドインのメイクファイルのひな形) がありません。"},
      {Ja(msg::kFolderInUse, {"X"}), "このフォルダには別の Pagex 作成が書き込み中です: X"},
      {Ja(msg::kBuildRunning, {"X"}),
       "このフォルダでは前のビルド (AdiGen.bat) がまだ実行中です。終わるまで作成できません: X"},
      {msg::kTemplateMarker, "以下User指定"},
      {Ja(msg::kNoPassword), "パスワードを指定して下さい。"},
      {Ja(msg::kBadPassword), "パスワードには英字 A～Z と数字 0～9 だけを 26 文字まで使えます。"},
      {Ja(msg::kViewerFolderTooLong, {"", "X"}), "Pagex Src フォルダのパスが長すぎて AdiGen.bat を起動できません: X"},
      {Ja(msg::kReplacedChars, {"2", "3", "4"}), "Shift-JIS にない文字 2 個を〓にしました。最初は 3 行目の 4 文字目です。"},
      {InvalidText(TextEncoding::kUtf8, 2, 5).what(), "2 行目の 5 文字目は UTF-8 として正しくありません。"},
      {InvalidText(TextEncoding::kUtf16Be, 1, 1).what(), "1 行目の 1 文字目は UTF-16BE として正しくありません。"},
      {IoError(2).what(), "ﾌｧｲﾙが見つかりません"},
      {IoError(5).what(), "I/O ｴﾗｰ (5)"},
      {OutputIsInput("X").what(), "出力ファイル X は入力ファイルと同じファイルです。"},
  };
  // A difference in a single byte fails the case, and the readable text is printed so the message
  // can be found.
  for (const Case& c : cases) EXPECT_EQ(c.words, Cp932Of(c.readable)) << c.readable;
}

// Only the messages named in this list are checked. A message must be added here to have both of
// its languages compared.
TEST(Messages, EveryTextHasItsCp932Form) {
  for (const MessageText* m : {&msg::kNoSourceFile, &msg::kNoAddinTitle, &msg::kNoAddinFileName, &msg::kBadAddinTitle, &msg::kBadAddinFileName, &msg::kNoPassword, &msg::kBadPassword, &msg::kInputIsFolder, &msg::kInputNotDiskFile, &msg::kLsiCBinFolder, &msg::kPagexSrcFolder, &msg::kAddinSaveFolder, &msg::kSetInSettings, &msg::kBadFolder, &msg::kNoViewerFolder, &msg::kFolderNotFound, &msg::kViewerFolderTooLong, &msg::kSaveFolderTooLong, &msg::kFolderInUse, &msg::kBuildRunning, &msg::kNoTemplate, &msg::kLineTooLong, &msg::kLineTooLongAtLeast, &msg::kLfLineEnds, &msg::kLfLineEndsOption, &msg::kInvalidText, &msg::kOutputIsInput, &msg::kReplacedChars, &msg::kEnciphered, &msg::kWrongPassword, &msg::kTidied, &msg::kReadingsKept, &msg::kReadingsDropped, &msg::kFirstGeta, &msg::kNoCommand, &msg::kUnknownCommand, &msg::kVersionTakesNoArgument, &msg::kRunHelp, &msg::kUnknownOption, &msg::kGivenTwice, &msg::kTakesNoValue, &msg::kNeedsValue, &msg::kValueIsOption, &msg::kMissing, &msg::kUnexpected, &msg::kNoShiftJisForm, &msg::kNotSamePath, &msg::kTooLong, &msg::kWaitAndNoBuild, &msg::kAsIsAndEncoding, &msg::kBadEncoding, &msg::kBadOutputEncoding, &msg::kBadRuby, &msg::kRubyWithoutAozora, &msg::kFolderOptionName, &msg::kFolderSetting, &msg::kMissingViewerDir, &msg::kWithBom, &msg::kWithoutBom, &msg::kConverted, &msg::kConvertedLf, &msg::kLfEndsLines, &msg::kLfAsItStands, &msg::kNotShiftJis, &msg::kLooksAozora, &msg::kVolumeWord, &msg::kAddinWord, &msg::kProgressVolume, &msg::kNoText, &msg::kVolumesWritten, &msg::kBuildNotStarted, &msg::kNoLsicNoBuild, &msg::kStartingUnderWine, &msg::kCannotStartBuild, &msg::kBuildRunsOn, &msg::kBuildWaiting, &msg::kInterrupted, &msg::kNotLookedFor, &msg::kBuildEnded, &msg::kNotCopied, &msg::kMissingAddins, &msg::kCheckAgrees, &msg::kCannotUse, &msg::kCannotOpenRead, &msg::kCannotCreate, &msg::kCannotRead, &msg::kCannotWrite, &msg::kCannotClose, &msg::kCannotOpenFolder, &msg::kCannotStart, &msg::kCannotRemove}) {
    // The ja and en texts are checked alike, so an English text holding a character without a
    // CP932 form fails as well.
    for (std::string_view text : {m->ja, m->en}) {
      // Copied into a std::string because Cp932Of takes a NUL-terminated pointer, and a
      // string_view need not end in a NUL.
      const std::string utf8(text);
      // SourceTextToCp932 is the conversion the table uses when the program runs. Utf8ToCp932 is
      // the reference, and it refuses what it cannot map, so any character the two treat
      // differently shows up as a mismatch.
      EXPECT_EQ(SourceTextToCp932(text), Cp932Of(utf8.c_str())) << utf8;
    }
  }
}

TEST(Messages, ArgumentsAndCounts) {
  // The first argument fills the option-name slot. The second holds "{0}" and comes out unchanged,
  // so text put in by an argument is not scanned again for slots.
  EXPECT_EQ(Words(msg::kFolderNotFound, Language::kEnglish, {"--save-dir", "a{0}b"}), "--save-dir: no such folder: a{0}b");
  // An argument's double-byte character whose trail byte is '{' stays whole.
  EXPECT_EQ(Words(msg::kFolderInUse, Language::kEnglish, {"\x83{"}), "another run of Pagex is writing into this folder: \x83{");
  // In English, Count uses the singular word for 1 and the plural for 3.
  EXPECT_EQ(Count(1, msg::kVolumeWord, Language::kEnglish), "1 volume");
  EXPECT_EQ(Count(3, msg::kVolumeWord, Language::kEnglish), "3 volumes");
  // In Japanese, the number, a blank and the counter word are used with no plural form.
  EXPECT_EQ(Count(3, msg::kVolumeWord, Language::kJapanese), Cp932Of("3 巻"));
  // A Message keeps its arguments, so it can be rendered later in either language.
  Message m(msg::kLineTooLong, {"1", "2", "3"});
  // Then appends a second message, which takes no arguments.
  m.Then(msg::kLfLineEnds);
  // The Japanese rendering is the two texts joined with nothing between them, each with its own
  // arguments filled in.
  EXPECT_EQ(m.In(Language::kJapanese), Ja(msg::kLineTooLong, {"1", "2", "3"}) + Ja(msg::kLfLineEnds));
  // An Error built from a Message reports the Japanese text through what().
  EXPECT_EQ(Error(m).what(), m.In(Language::kJapanese));
  // In gives the other language from the same Error.
  EXPECT_EQ(Error(m).In(Language::kEnglish), m.In(Language::kEnglish));
}

}  // namespace
}  // namespace pagex
