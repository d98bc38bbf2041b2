// The build files of a run, all in the viewer folder: a volume make file
// ("make" + N, from the template "makefile.org") and a response file
// ("response." + N) for each volume, and the build batch file "AdiGen.bat".
#pragma once

#include <string>
#include <string_view>

#include "generate/inputs.h"
#include "generate/runfiles.h"

namespace pagex {


// Volume n of `volumes`: the title, with " " and n when there are several.
std::string VolumeTitle(std::string_view title, int n, int volumes);
// Volume n of `volumes`: the add-in name, with n when there are several, the
// name first cut to 7 bytes when it has 8 or more. The cut never leaves a lead
// byte without its trail byte: it falls before that character instead.
std::string VolumeAddinName(std::string_view name, int n, int volumes);

// An add-in file name goes into the batch file and names files: no blank, no
// control byte and none of " * ? / \ : < > | & ^ % (a trail byte of a
// double-byte character is no such character).
bool IsValidAddinFileName(std::string_view name);
// A folder written into the batch file must stay one value: no double quote
// and no control byte.
bool IsValidBatchFolder(std::string_view folder);

// A folder as the batch file writes it: as it is, or in double quotes (with
// each % doubled) when it holds a blank or a character special to the command
// interpreter.
std::string BatchFolderValue(std::string_view folder);

// Whether the save folder names the viewer folder, where the build runs: the
// same bytes, an empty value (the working folder), the same text but for ASCII
// letter case, the kind of separator and a trailing separator, or one folder
// on disk (a relative save folder read from the viewer folder).
bool SameFolder(std::string_view viewer, std::string_view save);

// Writes volume n's make file from the template, by its rules: TARGET and OBJS
// lines replaced, the add-in maker given the response file, the marker line
// and what follows it left out, then four lines that compile the viewer.
// Each file is refused (OutputIsInput) where it is opened when it is the file
// `notThis`, the run's input.
void WriteVolumeMakeFile(const std::string& folder, int n, std::string_view addinName,
                         const FileId* notThis = nullptr);
void WriteResponseFile(const std::string& folder, int n, std::string_view title,
                       std::string_view addinName, const FileId* notThis = nullptr);
// Writes AdiGen.bat for volumes 1 to `volumes` of the add-in file name.
void WriteBatchFile(const Folders& folders, std::string_view addinFileName, int volumes,
                    const FileId* notThis = nullptr);

}  // namespace pagex
