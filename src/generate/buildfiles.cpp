#include "generate/buildfiles.h"

#include <cstdint>

#include "text/messages.h"
#include "text/cp932.h"
#include "text/errors.h"
#include "text/osfile.h"
#include "text/textfile.h"

namespace pagex {

std::string VolumeTitle(std::string_view title, int n, int volumes) {
  std::string out(title);
  if (volumes > 1) out += " " + std::to_string(n);
  return out;
}

std::string VolumeAddinName(std::string_view name, int n, int volumes) {
  if (volumes == 1) return std::string(name);
  std::string out(name.size() >= 8 ? CutChars(name, 7) : name);
  return out + std::to_string(n);
}

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Calls f for every single-byte character of s; trail bytes are skipped.
template <class F>
bool AllSingleBytes(std::string_view s, F f) {
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i))
    if (CharLength(s, i) == 1 && !f(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAbsolute(std::string_view path) {
  return (!path.empty() && IsSeparator(path[0])) || (path.size() >= 2 && path[1] == ':');
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The folder as text to compare: ASCII letters in upper case, one kind of
// separator, no trailing separator.
std::string Normalized(std::string_view folder) {
  std::string out;
  for (std::size_t i = 0; i < folder.size();) {
    std::size_t len = CharLength(folder, i);
    if (len == 1) {
      char c = Upper(folder[i]);
      out += IsSeparator(c) ? '\\' : c;
    } else {
      out.append(folder.substr(i, len));
    }
    i += len;
  }
  while (out.size() > 1 && out.back() == '\\' && LastChar(out) == "\\") out.pop_back();
  return out;
}

// The device that Windows takes a file name without a dot for, in upper
// case; empty when none.
std::string DeviceOf(std::string_view name) {
  std::string upper;
  for (char c : name) upper += Upper(c);
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return upper;
  if (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
      upper[3] <= '9')
    return upper;
  return {};
}

// Pieces in which a template line is read: a line of any length takes no more
// memory than this (and the reader's buffer).
constexpr std::size_t kTemplatePiece = std::size_t{1} << 16;
constexpr std::string_view kAddinMaker = "tools\\mkuadin";

// Whether a needle occurs in a text that comes in pieces: of the earlier
// pieces, only the last bytes that can begin a match across the seam are kept.
class PieceSearch {
 public:
  explicit PieceSearch(std::string_view needle) : needle_(needle) {}
  void Reset() {
    seam_.clear();
    found_ = false;
  }
  void Feed(std::string_view piece) {
    if (found_) return;
    const std::size_t keep = needle_.size() - 1;
    seam_.append(piece.substr(0, keep));
    if (seam_.find(needle_) != std::string::npos || piece.find(needle_) != std::string_view::npos) {
      found_ = true;
      return;
    }
    if (piece.size() >= keep) seam_.assign(piece.substr(piece.size() - keep));
    else if (seam_.size() > keep) seam_.erase(0, seam_.size() - keep);
  }
  bool found() const { return found_; }

 private:
  std::string_view needle_;
  std::string seam_;
  bool found_ = false;
};

// The rules that the beginning of a template line decides: it is replaced by
// the TARGET or the OBJS line.
enum class LineStart { kTarget, kObjs, kOther };
LineStart StartOf(std::string_view firstPiece) {
  if (firstPiece.starts_with("TARGET")) return LineStart::kTarget;
  if (firstPiece.starts_with("OBJS")) return LineStart::kObjs;
  return LineStart::kOther;
}

// Reads the rest of a line whose piece `info` tells of, calling f for each.
template <class F>
void RestOfLine(TextReader& in, TextReader::LineInfo info, F f) {
  std::string_view piece;
  while (!info.measuredAll) {
    info = in.ReadLine(piece, kTemplatePiece, kTemplatePiece);
    f(piece);
  }
}

// The number (from 0) of the template line at which reading stops: the first
// that holds the marker and is neither replaced nor holds the add-in maker.
// UINT64_MAX when no line does. Whether a long line is written can only be
// known at its end, so this is found before anything is written.
std::uint64_t StopLine(TextReader& in) {
  PieceSearch maker(kAddinMaker), marker(msg::kTemplateMarker);
  for (std::uint64_t n = 0; !in.Eof(); ++n) {
    std::string_view piece;
    const TextReader::LineInfo info = in.ReadLine(piece, kTemplatePiece, kTemplatePiece);
    if (StartOf(piece) != LineStart::kOther) {
      RestOfLine(in, info, [](std::string_view) {});
      continue;
    }
    maker.Reset();
    marker.Reset();
    auto feed = [&](std::string_view p) {
      maker.Feed(p);
      marker.Feed(p);
    };
    feed(piece);
    RestOfLine(in, info, feed);
    if (marker.found() && !maker.found()) return n;
  }
  return UINT64_MAX;
}

}  // namespace

AddinNameFault FaultOfAddinFileName(std::string_view name) {
  AddinNameFault fault;
  if (name.empty()) {
    fault.kind = AddinNameFaultKind::kEmpty;
    return fault;
  }
  AllSingleBytes(name, [&](unsigned char c) {
    if (c == ' ') fault.kind = AddinNameFaultKind::kSpace;
    else if (IsControl(c)) fault.kind = AddinNameFaultKind::kControl;
    else if (c == '.') fault.kind = AddinNameFaultKind::kDot;
    else if (std::string_view("\"*?/\\:<>|&^%,;=#$").find(static_cast<char>(c)) != std::string_view::npos)
      fault.kind = AddinNameFaultKind::kForbidden;
    else return true;
    fault.character = static_cast<char>(c);
    return false;
  });
  if (fault.kind != AddinNameFaultKind::kNone) return fault;
  fault.device = DeviceOf(name);
  // With several volumes the name takes a number: COM gives COM1.
  for (int n = 1; n <= 9 && fault.device.empty(); ++n) {
    fault.device = DeviceOf(VolumeAddinName(name, n, 2));
    if (!fault.device.empty()) fault.volume = n;
  }
  if (!fault.device.empty()) fault.kind = AddinNameFaultKind::kDeviceName;
  return fault;
}

bool IsValidAddinFileName(std::string_view name) {
  return FaultOfAddinFileName(name).kind == AddinNameFaultKind::kNone;
}

bool IsValidBatchFolder(std::string_view folder) {
  std::string read;
  if (!InterpreterFolder(folder, read)) return false;
  // Neither byte is ever a trail byte.
  for (char c : read)
    if (IsControl(static_cast<unsigned char>(c)) || c == '"') return false;
  return true;
}

namespace {

// The value in double quotes, each % doubled: a batch file reads %% as one
// %, and no trail byte is a %.
std::string Quoted(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string BatchValue(std::string_view value) {
  // Every byte counts: a trail byte is special where cmd reads another code page.
  // copy reads an unquoted + as "join these files".
  if (value.find_first_of(" &|<>^()%,;=!+") == std::string_view::npos) return std::string(value);
  return Quoted(value);
}

std::string BatchFolderValue(std::string_view folder) {
  std::string read;
  if (!IsValidBatchFolder(folder) || !InterpreterFolder(folder, read))
    throw Error(Message(msg::kBadFolder, {"folder", std::string(folder)}));
  return BatchValue(read);
}

std::string BatchIntoFolderValue(std::string_view folder) {
  std::string read;
  if (!IsValidBatchFolder(folder) || !InterpreterFolder(folder, read))
    throw Error(Message(msg::kBadFolder, {"folder", std::string(folder)}));
  if (LastChar(read) != "\\") read += '\\';
  return Quoted(read);
}

std::string SaveFolderPath(std::string_view viewer, std::string_view save) {
  if (InterpreterOnlyFolder(save)) return {};
  return IsAbsolute(save) || FolderFromCurrent(save) ? std::string(save) : JoinPath(viewer, save);
}

bool SaveFolderFits(std::string_view viewer, std::string_view save, std::string_view addin) {
  std::string viewerRead, saveRead;
  if (!InterpreterFolder(viewer, viewerRead) || !InterpreterFolder(save, saveRead)) return true;  // refused elsewhere
  // A relative save folder is read from the viewer folder, where cmd runs.
  std::string path = IsAbsolute(saveRead) ? saveRead : viewerRead + "\\" + saveRead;
  if (LastChar(path) != "\\") path += '\\';
  path += addin;
  // The system takes a path shorter than MAX_PATH (260) characters.
  std::size_t chars = 0;
  for (std::size_t i = 0; i < path.size(); i += CharLength(path, i)) ++chars;
  return chars < 260;
}

bool SameFolder(std::string_view viewer, std::string_view save) {
  if (viewer == save) return true;
  // The batch file runs in the viewer folder: an empty save folder is that one.
  if (save.empty()) return true;
  if (Normalized(viewer) == Normalized(save)) return true;
  // As the batch file's interpreter reads them: on a POSIX system Wine's cmd
  // reads /home/me/viewer as Z:\home\me\viewer, which the save folder may
  // name so.
  std::string viewerRead, saveRead;
  if (InterpreterFolder(viewer, viewerRead) && InterpreterFolder(save, saveRead) &&
      Normalized(viewerRead) == Normalized(saveRead))
    return true;
  const std::string saved = SaveFolderPath(viewer, save);
  FileId a, b;
  return !saved.empty() && PathId(std::string(viewer), a) && PathId(saved, b) && a == b;
}

void WriteVolumeMakeFile(const std::string& folder, int n, std::string_view addinName,
                         const FileId* notThis, FileThread* files) {
  TextReader in(JoinPath(folder, kTemplateFileName));
  const std::uint64_t stop = StopLine(in);
  in.Rewind();
  TextWriter out(JoinPath(folder, VolumeMakeFileName(n)), notThis, files);
  const std::string redirect = " < " + ResponseFileName(n);
  PieceSearch maker(kAddinMaker);
  for (std::uint64_t line = 0; line < stop && !in.Eof(); ++line) {
    std::string_view piece;
    const TextReader::LineInfo info = in.ReadLine(piece, kTemplatePiece, kTemplatePiece);
    const LineStart start = StartOf(piece);
    if (start != LineStart::kOther) {
      if (start == LineStart::kTarget) {
        out.Write("TARGET\t= ");
        out.WriteLine(addinName);
      } else {
        out.WriteLine("OBJS\t= Pagex.obj TextDat.obj");
      }
      RestOfLine(in, info, [](std::string_view) {});
      continue;
    }
    maker.Reset();
    auto copy = [&](std::string_view p) {
      out.Write(p);
      maker.Feed(p);
    };
    copy(piece);
    RestOfLine(in, info, copy);
    if (maker.found()) out.Write(redirect);
    out.Write("\r\n");
  }
  out.WriteLine("Pagex.obj : Pagex.c ");
  out.WriteLine("\tlcc $(OPTION) Pagex.c ");
  out.WriteLine("TextDat.obj : TextDat.c ");
  out.WriteLine("\tlcc $(OPTION) TextDat.c ");
  out.Close();
  in.Close();
}

void WriteResponseFile(const std::string& folder, int n, std::string_view title,
                       std::string_view addinName, const FileId* notThis, FileThread* files) {
  TextWriter out(JoinPath(folder, ResponseFileName(n)), notThis, files);
  out.WriteLine(title);
  out.WriteLine(addinName);
  out.WriteLine("adi");
  out.WriteLine("y");
  out.Close();
}

void WriteBatchFile(const Folders& folders, std::string_view addinFileName, int volumes,
                    const FileId* notThis, FileThread* files) {
  const bool copy = !SameFolder(folders.pagexSrc, folders.addinSave);
  const std::string save = copy ? BatchIntoFolderValue(folders.addinSave) : std::string();
  const std::string path = BatchFolderValue(folders.lsicBin);
  TextWriter out(JoinPath(folders.pagexSrc, kBatchFileName), notThis, files);
  out.WriteLine("path " + path);
  for (int n = 1; n <= volumes; ++n) {
    const std::string num = std::to_string(n);
    const std::string adi = BatchValue(VolumeAddinName(addinFileName, n, volumes) + ".adi");
    out.WriteLine("copy make" + num + " makefile");
    out.WriteLine("copy TextDat.c" + num + " TextDat.c");
    out.WriteLine("del TextDat.obj");
    out.WriteLine("del " + adi);
    out.WriteLine("make");
    if (copy) {
      // Into the folder only, and the add-in deleted only once it is there:
      // a copy that fails (a folder gone, read-only or full) leaves it here.
      out.WriteLine("copy " + adi + " " + save);
      out.WriteLine("if not errorlevel 1 del " + adi);
    }
  }
  out.Close();
}

}  // namespace pagex
