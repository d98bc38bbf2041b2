// Each message constant, written as CP932 bytes in the sources, against its
// readable text converted here: a wrong byte cannot hide behind a right comment.
#include "text/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "text/encoding.h"
#include "text/errors.h"
#include "text/reading.h"

namespace pagex {
namespace {

// Each case pairs the bytes a message constant or error text actually gives with its readable
// UTF-8 form, and the UTF-8 is converted to CP932 here to be compared byte for byte. The error
// cases take what() of objects built with sample arguments, so the text those objects format is
// checked too.
TEST(Messages, BytesAreTheReadableTexts) {
  struct Case {
    // Held as std::string, so message constants and what() results compare alike with every byte,
    // high bytes included.
    std::string bytes;
    const char* readable;  // UTF-8
  } cases[] = {
      {msg::kNoSourceFile, "入力ファイルを指定して下さい。"},
      {msg::kNoAddinTitle, "アドイン・タイトルを指定して下さい。"},
      {msg::kNoAddinFileName, "アドイン・ファイル名を指定して下さい。"},
      {msg::kBadAddinFileName,
       "アドイン・ファイル名には空白、制御文字と \" * ? / \\ : < > | & ^ % , ; = # $ は使えません。"
       "装置名 CON、PRN、AUX、NUL、COM1～COM9、LPT1～LPT9 になる名前 (番号を付けたときも) も使えません。"},
      {msg::kBadFolder, "フォルダ名には \" と制御文字は使えません: "},
      {msg::kLineTooLong, "%llu 行目が長すぎます (%llu バイト)。1 行は %u バイトまでです。"},
      {msg::kLineTooLongAtLeast,
       "%llu 行目が長すぎます (%llu バイト以上)。1 行は %u バイトまでです。"},
      {msg::kLfLineEnds, "このファイルの行末は LF だけのようです。行末は CR LF にして下さい。"},
      {msg::kBadAddinTitle, "アドイン・タイトルには制御文字は使えません。"},
      {msg::kNoViewerFolder, "Pagex Src フォルダを指定して下さい。"},
      {msg::kFolderNotFound, "フォルダが見つかりません: "},
      {msg::kFolderInUse, "このフォルダには別の Pagex 作成が書き込み中です: "},
      {msg::kBuildRunning,
       "このフォルダでは前のビルド (AdiGen.bat) がまだ実行中です。終わるまで作成できません: "},
      {msg::kTemplateMarker, "以下User指定"},
      {msg::kNoPassword, "パスワードを指定して下さい。"},
      {msg::kBadPassword, "パスワードには英字 A～Z と数字 0～9 だけを 26 文字まで使えます。"},
      {msg::kViewerFolderTooLong, "Pagex Src フォルダのパスが長すぎて AdiGen.bat を起動できません: "},
      {msg::kReplacedChars, "Shift-JIS にない文字 %llu 個を〓にしました。最初は %llu 行目の %llu 文字目です。"},
      {InvalidText(TextEncoding::kUtf8, 2, 5).what(), "2 行目の 5 文字目は UTF-8 として正しくありません。"},
      {InvalidText(TextEncoding::kUtf16Be, 1, 1).what(), "1 行目の 1 文字目は UTF-16BE として正しくありません。"},
      {IoError(2).what(), "ﾌｧｲﾙが見つかりません"},
      {IoError(5).what(), "I/O ｴﾗｰ (5)"},
      {OutputIsInput("X").what(), "出力ファイル X は入力ファイルと同じファイルです。"},
  };
  for (const Case& c : cases) {
    std::string want;
    // A readable text that has no CP932 form stops the test here instead of being compared, and
    // PrintToString shows it escaped.
    ASSERT_TRUE(Utf8ToCp932(c.readable, want)) << ::testing::PrintToString(std::string(c.readable));
    // On a mismatch the readable text is printed, not the raw bytes, so the failing message can be
    // recognised.
    EXPECT_EQ(c.bytes, want) << c.readable;
  }
}

}  // namespace
}  // namespace pagex
