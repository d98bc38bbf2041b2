// The build files of a run, all in the viewer folder: a volume make file
// ("make" + N, from the template "makefile.org") and a response file
// ("response." + N) for each volume, and the build batch file "AdiGen.bat".
#pragma once

#include <string>
#include <string_view>

#include "generate/inputs.h"
#include "generate/runfiles.h"

namespace pagex {

class FileThread;

// Volume n of `volumes`: the title, with " " and n when there are several.
std::string VolumeTitle(std::string_view title, int n, int volumes);
// Volume n of `volumes`: the add-in name, with n when there are several, the
// name first cut to 7 bytes when it has 8 or more. The cut never leaves a lead
// byte without its trail byte: it falls before that character instead.
std::string VolumeAddinName(std::string_view name, int n, int volumes);

// An add-in file name is a file name without its extension ("ab" gives the
// add-ins ab.adi, or ab1.adi, ab2.adi ...), and goes into the batch file, the
// make file's TARGET line and names files: none of the rules below broken.
// A rule is that of a single-byte character: a trail byte of a double-byte
// character is no such character.
enum class AddinNameFaultKind {
  kNone,        // the name breaks no rule
  kEmpty,       // the name is empty
  kSpace,       // a blank
  kControl,     // a control byte (below 0x20, or 0x7F)
  kForbidden,   // one of " * ? / \ : < > | & ^ % , ; = # $ (cmd parts arguments
                // at , ; = as at a blank, make reads # as a comment and $ as a
                // variable)
  kDot,         // a dot: "ab.adi" would give the add-ins ab.adi.adi or
                // ab.adi1.adi, ab.adi2.adi ...
  kDeviceName,  // a device's name, for the name or a volume's add-in name:
                // Windows would take the add-in file for the device
};

// The first rule a name breaks, reading it from its start; a device name only
// when every character is allowed.
struct AddinNameFault {
  AddinNameFaultKind kind = AddinNameFaultKind::kNone;
  // kSpace, kControl, kForbidden, kDot: the character.
  char character = 0;
  // kDeviceName: the device, in upper case (CON, PRN, AUX, NUL, COM1-COM9,
  // LPT1-LPT9: Windows takes any letter case for it), and the volume whose
  // add-in name it is when only the volume number makes it one (COM gives
  // COM1 for volume 1 of several); 0 when the name itself is one.
  std::string device;
  int volume = 0;
  bool operator==(const AddinNameFault&) const = default;
};

AddinNameFault FaultOfAddinFileName(std::string_view name);
// The name breaks no rule.
bool IsValidAddinFileName(std::string_view name);

// A folder written into the batch file must stay one value: no double quote
// and no control byte, in the folder as the batch file's interpreter reads it
// (InterpreterFolder).
bool IsValidBatchFolder(std::string_view folder);

// A value as the batch file writes it: as it is, or in double quotes (with
// each % doubled) when a byte of it, a trail byte included, is a blank or a
// character special to the command interpreter (+ included, which copy reads
// as joining files). On a code page other than 932, cmd reads a trail byte
// 0x7C as | and 0x5E as ^.
std::string BatchValue(std::string_view value);

// A folder as the batch file's interpreter reads it, false when it has no such
// form. On Windows the folder as it is. Elsewhere Wine's cmd runs the batch:
// a folder in POSIX form (one that begins with "/", or a relative one without
// a backslash or a drive letter) is made absolute from the current folder, as
// a folder given on a command line is read, and written on Wine's drive Z:
// with backslashes (/tmp/out gives Z:\tmp\out); a folder in Windows form, such
// as D:\addins, stays as it is.
bool InterpreterFolder(std::string_view folder, std::string& out);
// Whether a relative folder value names a folder from this process's current
// folder (a folder in POSIX form, where Wine's cmd runs the batch), and not
// from the viewer folder, where the batch runs.
bool FolderFromCurrent(std::string_view folder);

// Whether a folder value is only for the batch file's interpreter and names
// nothing this process can look at: a folder in Windows form on a POSIX
// system, for Wine's cmd.
bool InterpreterOnlyFolder(std::string_view folder);

// The save folder as a path of this process: as it is when absolute or read
// from the current folder (FolderFromCurrent), else from the viewer folder,
// where the batch runs. Empty for an InterpreterOnlyFolder.
std::string SaveFolderPath(std::string_view viewer, std::string_view save);

// A folder as the batch file writes it: BatchValue of InterpreterFolder.
// Raises an Error for a folder that IsValidBatchFolder refuses.
std::string BatchFolderValue(std::string_view folder);

// The save folder as the batch file's copy line names it: always in double
// quotes and ending with a backslash, so that the copy can only go into a
// folder (a copy to a folder that is gone fails rather than making a file of
// that name). Raises an Error as BatchFolderValue does.
std::string BatchIntoFolderValue(std::string_view folder);

// Whether the batch file's copy of the add-in `addin` into the save folder
// names a path that the system takes: shorter than MAX_PATH (260)
// characters, the save folder read as the interpreter reads it (from the
// viewer folder when relative).
bool SaveFolderFits(std::string_view viewer, std::string_view save, std::string_view addin);

// Whether the save folder names the viewer folder, where the build runs: the
// same bytes, an empty value (the working folder), the same text but for ASCII
// letter case, the kind of separator and a trailing separator, as written or
// as the interpreter reads them (InterpreterFolder: Z:\home\me\viewer for
// /home/me/viewer), or one folder on disk (a relative save folder read as the
// batch file reads it: FolderFromCurrent).
bool SameFolder(std::string_view viewer, std::string_view save);

// Writes volume n's make file from the template, by its rules: TARGET and OBJS
// lines replaced, the add-in maker given the response file, the marker line
// and what follows it left out, then four lines that compile the viewer. A
// template line of any length is read in pieces, in bounded memory.
// Each file is refused (OutputIsInput) where it is opened when it is the file
// `notThis`, the run's input. With `files`, that thread creates and closes
// the files (filethread.h): they are all closed once its Finish has returned.
void WriteVolumeMakeFile(const std::string& folder, int n, std::string_view addinName,
                         const FileId* notThis = nullptr, FileThread* files = nullptr);
void WriteResponseFile(const std::string& folder, int n, std::string_view title,
                       std::string_view addinName, const FileId* notThis = nullptr,
                       FileThread* files = nullptr);
// Writes AdiGen.bat for volumes 1 to `volumes` of the add-in file name.
void WriteBatchFile(const Folders& folders, std::string_view addinFileName, int volumes,
                    const FileId* notThis = nullptr, FileThread* files = nullptr);

}  // namespace pagex
