// The messages of the system, each in Japanese and in English, side by side.
// {0}, {1}, ... stand for a message's arguments. The window speaks Japanese:
// its texts are the first column. pagexgen speaks the user's language.
#pragma once

#include "text/message.h"

namespace pagex::msg {

// ---- The create command's inputs, for both hosts. The console never meets
// those of the window's edits (it checks its options first), so their
// English words are few.

inline constexpr MessageText kNoSourceFile{"入力ファイルを指定して下さい。", "no input file given"};
inline constexpr MessageText kNoAddinTitle{"アドイン・タイトルを指定して下さい。", "--title: empty; give the add-in's title"};
inline constexpr MessageText kNoAddinFileName{"アドイン・ファイル名を指定して下さい。",
                                              "--name: empty; give the add-in's file name"};
inline constexpr MessageText kBadAddinTitle{"アドイン・タイトルには制御文字は使えません。",
                                            "--title: a title cannot hold a control character"};
// Every rule of the name at once: the window's edit takes any character.
inline constexpr MessageText kBadAddinFileName{
    "アドイン・ファイル名には空白、制御文字と \" * ? / \\ : < > | & ^ % , ; = # $ . は使えません。"
    "装置名 CON、PRN、AUX、NUL、COM1～COM9、LPT1～LPT9 になる名前 (番号を付けたときも) も使えません。",
    "--name: a file name without extension, of letters, digits and other characters but space, control "
    "characters, \" * ? / \\ : < > | & ^ % , ; = # $ and ., and no device name (CON, PRN, AUX, NUL, COM1-COM9, "
    "LPT1-LPT9), also with a volume number after it"};
inline constexpr MessageText kNoPassword{"パスワードを指定して下さい。", "--password: empty; give a password"};
inline constexpr MessageText kBadPassword{"パスワードには英字 A～Z と数字 0～9 だけを 26 文字まで使えます。",
                                          "--password: up to 26 letters A-Z and digits 0-9"};
inline constexpr MessageText kInputIsFolder{"入力ファイルはフォルダです: {0}", "the input is a folder: {0}"};
inline constexpr MessageText kInputNotDiskFile{"入力ファイルはディスク上のファイルではありません: {0}",
                                               "the input is no file on a disk: {0}"};

// The three folders, as the messages about one of them name it ({0} below):
// the window by its setting, the console by its option.
inline constexpr MessageText kLsiCBinFolder{"LSI-C bin フォルダ", "LSI-C bin folder"};
inline constexpr MessageText kPagexSrcFolder{"Pagex Src フォルダ", "Pagex Src folder"};
inline constexpr MessageText kAddinSaveFolder{"Addin 保存 フォルダ", "Addin save folder"};
// Where the window's folders are set, on a line of its own after a message
// about one of them.
inline constexpr MessageText kSetInSettings{"\n環境設定... で設定します。", "\nSet it with 環境設定...."};

inline constexpr MessageText kBadFolder{"フォルダ名には \" と制御文字は使えません: {1}",
                                        "{0}: a folder name cannot hold \" or a control character: {1}"};
inline constexpr MessageText kNoViewerFolder{"Pagex Src フォルダを指定して下さい。",
                                             "{0}: empty; name the viewer source folder"};
inline constexpr MessageText kFolderNotFound{"{0}が見つかりません: {1}", "{0}: no such folder: {1}"};
inline constexpr MessageText kViewerFolderTooLong{"Pagex Src フォルダのパスが長すぎて AdiGen.bat を起動できません: {1}",
                                                  "{0}: the path is too long to start AdiGen.bat in: {1}"};
inline constexpr MessageText kSaveFolderTooLong{
    "保存フォルダのパスが長すぎてアドインをコピーできません: {1}",
    "{0}: the path is too long for the add-ins to be copied into: {1}"};
inline constexpr MessageText kFolderInUse{"このフォルダには別の Pagex 作成が書き込み中です: {0}",
                                          "another run of Pagex is writing into this folder: {0}"};
inline constexpr MessageText kBuildRunning{
    "このフォルダでは前のビルド (AdiGen.bat) がまだ実行中です。終わるまで作成できません: {0}",
    "the last build (AdiGen.bat) still runs in this folder; wait until it ends: {0}"};
// Under a file error about makefile.org that is not there.
inline constexpr MessageText kNoTemplate{"Pagex Src フォルダに makefile.org (アドインのメイクファイルのひな形) がありません。",
                                         "the viewer source folder has no makefile.org (the template of the add-in's "
                                         "make file): is it the right folder?"};

// ---- Reading the text.

inline constexpr MessageText kLineTooLong{"{0} 行目が長すぎます ({1} バイト)。1 行は {2} バイトまでです。",
                                          "line {0} is too long ({1} bytes); a line holds at most {2} bytes"};
inline constexpr MessageText kLineTooLongAtLeast{
    "{0} 行目が長すぎます ({1} バイト以上)。1 行は {2} バイトまでです。",
    "line {0} is too long ({1} bytes or more); a line holds at most {2} bytes"};
inline constexpr MessageText kLfLineEnds{"このファイルの行末は LF だけのようです。行末は CR LF にして下さい。",
                                         "; its lines seem to end with LF alone: end them with CR LF"};
// The console's hint after a line too long in a text with LF line ends.
inline constexpr MessageText kLfLineEndsOption{"このファイルの行末は LF だけのようです: --lf-ends-line を指定して下さい。",
                                               "; the text's lines seem to end with LF alone: give --lf-ends-line"};
inline constexpr MessageText kInvalidText{"{0} 行目の {1} 文字目は {2} として正しくありません。",
                                          "line {0}, column {1}: not valid {2}"};
inline constexpr MessageText kOutputIsInput{"出力ファイル {0} は入力ファイルと同じファイルです。",
                                            "the output file {0} is the input file"};
inline constexpr MessageText kReplacedChars{
    "Shift-JIS にない文字 {0} 個を〓にしました。最初は {1} 行目の {2} 文字目です。",
    "characters without a Shift-JIS form became 〓 (the geta mark): {0}; the first is on line {1}, column {2} (in "
    "characters)"};

// ---- Decoding a text data file.

inline constexpr MessageText kEnciphered{"このファイルは暗号化されています: --password を指定して下さい",
                                         "the file is enciphered: give --password"};
inline constexpr MessageText kWrongPassword{"パスワードが違います (検査値が合いません)",
                                            "wrong password (the check value does not match)"};

// ---- What a tidy of Aozora Bunko notation did: {0} readings, {1} what
// became of them, {2} notes, {3} gaiji notes, {4} of them as characters, {5}
// as 〓, {6} legend lines.
inline constexpr MessageText kTidied{
    "青空文庫の注記を整えました: ルビ {0} 個 ({1})、注記 {2} 個、外字 {3} 個 (文字に {4} 個、〓に {5} 個)、凡例 {6} 行。",
    "tidied the Aozora Bunko notation: readings {0} ({1}), notes {2}, gaiji {3} ({4} as characters, {5} as 〓), "
    "legend lines {6}"};
inline constexpr MessageText kReadingsKept{"（）に入れて残しました", "kept in brackets"};
inline constexpr MessageText kReadingsDropped{"除きました", "dropped"};
inline constexpr MessageText kFirstGeta{"\n最初の〓は {0} 行目の {1} 文字目です。",
                                        "; the first 〓 is on line {0}, column {1}"};

// ---- pagexgen's own. {0} of a usage error is the command.

inline constexpr MessageText kNoCommand{"コマンドがありません", "no command given"};
inline constexpr MessageText kUnknownCommand{"{0} というコマンドはありません", "unknown command {0}"};
inline constexpr MessageText kVersionTakesNoArgument{"--version には引数はありません", "--version takes no argument"};
inline constexpr MessageText kRunHelp{"使い方は 'pagexgen {0}--help' で表示されます。",
                                      "Run 'pagexgen {0}--help' for usage."};
inline constexpr MessageText kUnknownOption{"{0}: {1} というオプションはありません", "{0}: unknown option {1}"};
inline constexpr MessageText kGivenTwice{"{0}: {1} が 2 回あります", "{0}: {1} given twice"};
inline constexpr MessageText kTakesNoValue{"{0}: {1} には値はありません", "{0}: {1} takes no value"};
inline constexpr MessageText kNeedsValue{"{0}: {1} には値が要ります", "{0}: {1} needs a value"};
inline constexpr MessageText kValueIsOption{
    "{0}: {1} には値が要りますが、{2} はオプションです。-- で始まる値は {1}={2} と書いて下さい",
    "{0}: {1} needs a value, and {2} is an option; write {1}={2} for a value that begins with --"};
inline constexpr MessageText kMissing{"{0}: {1} がありません", "{0}: missing {1}"};
inline constexpr MessageText kUnexpected{"{0}: 余分な引数 {1}", "{0}: unexpected argument {1}"};
// {0} names the argument (its option, or INPUT), {1} its text, {2} the
// character.
inline constexpr MessageText kNoShiftJisForm{
    "{0} \"{1}\" の {2} は Shift-JIS (コードページ 932) にない文字です",
    "{0} \"{1}\" holds {2}, which has no Shift-JIS (code page 932) form"};
inline constexpr MessageText kNotSamePath{
    "{0} \"{1}\" は Shift-JIS (コードページ 932) では同じパスになりません ({2})。別のファイルかフォルダを指してしまいます",
    "{0} \"{1}\" is not the same path in Shift-JIS (code page 932): {2}, so it would name another file or folder"};
inline constexpr MessageText kTooLong{"{0}: {1} バイトまでです ({2} バイトあります)", "{0}: at most {1} bytes (it has {2})"};
inline constexpr MessageText kWaitAndNoBuild{"--wait と --no-build はどちらか一方だけを指定して下さい",
                                             "--wait and --no-build: give one of them"};
inline constexpr MessageText kAsIsAndEncoding{"--as-is と --encoding はどちらか一方だけを指定して下さい",
                                              "--as-is and --encoding: give one of them"};
inline constexpr MessageText kBadEncoding{
    "--encoding: {0} は使えません。auto、cp932 (sjis、shift_jis、shift-jis、windows-31j)、utf-8 (utf8)、utf-16 "
    "(utf16)、utf-16le、utf-16be のどれかです",
    "--encoding: {0} is none of auto, cp932 (sjis, shift_jis, shift-jis, windows-31j), utf-8 (utf8), utf-16 "
    "(utf16), utf-16le, utf-16be"};
inline constexpr MessageText kBadOutputEncoding{"--output-encoding: {0} は使えません。cp932 か utf-8 です",
                                                "--output-encoding: {0} is neither cp932 nor utf-8"};
inline constexpr MessageText kBadRuby{"--ruby: keep か drop です", "--ruby: keep or drop"};
inline constexpr MessageText kRubyWithoutAozora{"--ruby は --aozora と一緒に指定して下さい", "--ruby: give it with --aozora"};

// The folders: {0} an option, or a setting's key and {1} its file.
inline constexpr MessageText kFolderOptionName{"{0} のフォルダ", "{0}"};
inline constexpr MessageText kFolderSetting{"{1} の {0} のフォルダ", "{0} of {1}"};
inline constexpr MessageText kMissingViewerDir{
    "{0}: --viewer-dir がありません。指定するか、{3} のセクション {2} の {1} にビューアのソースフォルダを設定して下さい",
    "{0}: missing --viewer-dir: give it, or set the viewer source folder as {1} in section {2} of {3}"};

// Reading the text: {0} names it, {1} what it looks like.
inline constexpr MessageText kWithBom{"BOM 付き", "with a BOM"};
inline constexpr MessageText kWithoutBom{"BOM なし", "without a BOM"};
inline constexpr MessageText kConverted{"{0} は {1} のようです。Shift-JIS に変換して読み込みます",
                                        "{0} looks like text in {1}: read converted to Shift-JIS"};
inline constexpr MessageText kConvertedLf{
    "{0} は {1} で、行末が LF だけのようです。Shift-JIS に変換し、LF を行末として読み込みます",
    "{0} looks like text in {1} with LF line ends: read converted to Shift-JIS, lines ending at LF"};
inline constexpr MessageText kLfEndsLines{"{0} は行末が LF だけのようです。LF を行末として読み込みます",
                                          "{0} has LF line ends and no CR: read with lines ending at LF"};
inline constexpr MessageText kLfAsItStands{
    "{0} は行末が LF だけのようですが、そのまま読み込みます (LF で行を分けるには --lf-ends-line)",
    "{0} has LF line ends and no CR; read as it stands, lines ending at CR (--lf-ends-line ends lines at LF)"};
inline constexpr MessageText kNotShiftJis{
    "{0} は {1} のテキストで、Shift-JIS ではないので、そのままでは読めません。変換して読むには --as-is や "
    "--encoding=cp932 を省くか、--encoding={2} を指定して下さい",
    "{0} is {1} text, not Shift-JIS, and cannot be read as it stands: to read it converted, leave out --as-is "
    "or --encoding=cp932, or give --encoding={2}"};
inline constexpr MessageText kLooksAozora{
    "{0} は青空文庫のテキストのようです。注記はそのまま読み込みます (注記を整えるには --aozora)",
    "{0} looks like an Aozora Bunko text; read with its notation as it stands (--aozora tidies it)"};

// generate.
inline constexpr MessageText kVolumeWord{"巻", "volume|volumes"};
inline constexpr MessageText kAddinWord{"個", "add-in|add-ins"};
inline constexpr MessageText kProgressVolume{"{0} 巻目", "volume {0}"};
inline constexpr MessageText kNoText{"入力にテキストがありません。何も書いていません",
                                     "the input holds no text; nothing written"};
inline constexpr MessageText kVolumesWritten{"{0}を {1} に書きました", "{0} written to {1}"};
inline constexpr MessageText kBuildNotStarted{"。ビルドは起動していません (--no-build)", "; build not started (--no-build)"};
inline constexpr MessageText kNoLsicNoBuild{
    "。ビルドには LSI-C の bin フォルダ (--lsic-bin) が要るので、ファイルだけを書きました",
    "; the build needs the LSI-C bin folder (--lsic-bin), so only the files were written"};
inline constexpr MessageText kStartingUnderWine{"{0} を Wine で起動します (プレフィックス {1})",
                                                "starting {0} under Wine (prefix {1})"};
inline constexpr MessageText kCannotStartBuild{"\npagexgen: ビルドを起動できません: {0}。ファイルはそのまま残しています",
                                               "\npagexgen: cannot start the build: {0}; the files are left in place"};
inline constexpr MessageText kBuildRunsOn{
    "。ビルドを起動しました: {0}\npagexgen: ビルドは続いています。その出力は {1} に書かれます",
    "; build started: {0}\npagexgen: the build runs on; its output goes to {1}"};
inline constexpr MessageText kBuildWaiting{"。ビルドを起動しました: {0}。終わるまで待ちます。その出力 ({1} にもあります):",
                                           "; build started: {0}, waiting for it to end; its output, also in {1}:"};
inline constexpr MessageText kInterrupted{"中断しました。ビルドは続いています。終わるまで {0} は使用中です",
                                          "interrupted: the build goes on; {0} stays held until it ends"};
inline constexpr MessageText kNotLookedFor{
    "ビルドが終わりました。アドインのフォルダはコマンドインタープリタにしか分からない名前なので、探していません",
    "build ended; the add-ins' folder is named for the command interpreter only, so they were not looked for"};
inline constexpr MessageText kBuildEnded{"ビルドが終わりました: アドイン {1}のうち {0} 個が {2} にできました",
                                         "build ended: {0} of {1} arrived in {2}"};
inline constexpr MessageText kNotCopied{"。{0} 個はコピーできず、{1} に残っています:{2}",
                                        "; {0} could not be copied there and stayed in {1}:{2}"};
inline constexpr MessageText kMissingAddins{"。できなかったもの:{0} (理由は上のビルドのメッセージにあります)",
                                            "; missing:{0} (the build's messages above say why)"};

// verify: {0} of kNotVerified is what differs.
inline constexpr MessageText kLineWord{"行", "line|lines"};
inline constexpr MessageText kNotVerified{"確かめられません: {0}", "not verified: {0}"};
inline constexpr MessageText kInputGoesOn{
    "{0} の実行 ({2}) は {1}ですが、入力は続きます: {3} 行目から {4} 巻目です",
    "the run in {0} has {1} ({2}), but the input goes on: line {3} begins volume {4}"};
inline constexpr MessageText kMoreLinesThanInput{"{0} には入力より {1}多くあります",
                                                 "{0} holds {1} more than the input has"};
inline constexpr MessageText kMoreLinesThanFit{"{0} は入らない行まで持っています: 入力の {1} 行目は次の巻になります",
                                               "{0} holds more lines than fit: line {1} of the input begins the next volume"};
inline constexpr MessageText kLineDiffers{"{0}: その {1} 行目は入力の {2} 行目と違います",
                                          "{0}: its line {1} is not line {2} of the input"};
inline constexpr MessageText kEndsBeforeFit{"{0} は入力の {1} 行目の前で終わっていますが、その行は入ります",
                                            "{0} ends before line {1} of the input, which fits into it"};
inline constexpr MessageText kRunHasMore{"{0} の実行 ({2}) は {1}ですが、入力からは {3} 巻です",
                                         "the run in {0} has {1} ({2}), but the input gives {3}"};
inline constexpr MessageText kNextWithoutBatch{
    "入力からは {0}ですが、{1} もあり、{2} がないのでこの実行のものか分かりません",
    "the input gives {0}, but {1} is there too, and no {2} says whether the run has it"};

// --name: the rule it breaks ({0} the character, or the device's name).
inline constexpr MessageText kNameSpace{"--name: 空白は使えません", "--name: a name cannot hold a space"};
inline constexpr MessageText kNameControl{"--name: 制御文字は使えません", "--name: a name cannot hold a control character"};
inline constexpr MessageText kNameForbidden{"--name: {0} は使えません (\" * ? / \\ : < > | & ^ % , ; = # $ は使えません)",
                                            "--name: a name cannot hold {0} (nor any of \" * ? / \\ : < > | & ^ % , ; = # $)"};
inline constexpr MessageText kNameDot{"--name: . は使えません。拡張子のないファイル名で、.adi は付けられます",
                                      "--name: a name cannot hold a dot: it is a file name without extension, and .adi "
                                      "is added"};
inline constexpr MessageText kNameDevice{"--name: {0} は装置名なので使えません", "--name: {0} is the name of a device"};
inline constexpr MessageText kNameDeviceVolume{"--name: {1} 巻目のアドイン名 {0} は装置名になります",
                                               "--name: volume {1}'s add-in name would be {0}, the name of a device"};

// decode.
inline constexpr MessageText kCheckAgrees{
    "検査値は合っていますが、巻の最後の数十バイトしか見ません。確かめるには 'pagexgen verify' を使って下さい",
    "the check value agrees, but it sees only the volume's last few dozen bytes: 'pagexgen verify' against the "
    "input is the strong check"};

// A file error: {0} the file, {1} the system's reason.
inline constexpr MessageText kCannotUse{"{0} を使えません: {1}", "cannot use {0}: {1}"};
inline constexpr MessageText kCannotOpenRead{"{0} を読み込み用に開けません: {1}", "cannot open {0} for reading: {1}"};
inline constexpr MessageText kCannotCreate{"{0} を作れません: {1}", "cannot create {0}: {1}"};
inline constexpr MessageText kCannotRead{"{0} を読み込めません: {1}", "cannot read {0}: {1}"};
inline constexpr MessageText kCannotWrite{"{0} に書き込めません: {1}", "cannot write {0}: {1}"};
inline constexpr MessageText kCannotClose{"{0} を閉じられません: {1}", "cannot close {0}: {1}"};
inline constexpr MessageText kCannotOpenFolder{"フォルダ {0} を開けません: {1}", "cannot open the folder {0}: {1}"};
inline constexpr MessageText kCannotStart{"{0} を起動できません: {1}", "cannot start {0}: {1}"};
inline constexpr MessageText kCannotRemove{"{0} を削除できません: {1}", "cannot remove {0}: {1}"};

// ---- Not a message: the make file template's marker line.
inline constexpr char kTemplateMarker[] = "\x88\xC8\x89\xBAUser\x8Ew\x92\xE8";  // "以下User指定"

}  // namespace pagex::msg
