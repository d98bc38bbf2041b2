#include "generate/buildfiles.h"

#include "generate/messages.h"
#include "text/cp932.h"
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

// The folder as text to compare: ASCII letters in upper case, one kind of
// separator, no trailing separator.
std::string Normalized(std::string_view folder) {
  std::string out;
  for (std::size_t i = 0; i < folder.size();) {
    std::size_t len = CharLength(folder, i);
    if (len == 1) {
      char c = folder[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      out += IsSeparator(c) ? '\\' : c;
    } else {
      out.append(folder.substr(i, len));
    }
    i += len;
  }
  while (out.size() > 1 && out.back() == '\\' && LastChar(out) == "\\") out.pop_back();
  return out;
}

}  // namespace

bool IsValidAddinFileName(std::string_view name) {
  return AllSingleBytes(name, [](unsigned char c) {
    return !IsControl(c) && std::string_view(" \"*?/\\:<>|&^%").find(static_cast<char>(c)) ==
                                std::string_view::npos;
  });
}

bool IsValidBatchFolder(std::string_view folder) {
  return AllSingleBytes(folder, [](unsigned char c) { return !IsControl(c) && c != '"'; });
}

std::string BatchFolderValue(std::string_view folder) {
  bool special = !AllSingleBytes(folder, [](unsigned char c) {
    return std::string_view(" &|<>^()%,;=!").find(static_cast<char>(c)) == std::string_view::npos;
  });
  if (!special) return std::string(folder);
  std::string out = "\"";
  for (std::size_t i = 0; i < folder.size();) {
    std::size_t len = CharLength(folder, i);
    if (len == 1 && folder[i] == '%') out += '%';  // a batch file reads %% as one %
    out.append(folder.substr(i, len));
    i += len;
  }
  return out + "\"";
}

bool SameFolder(std::string_view viewer, std::string_view save) {
  if (viewer == save) return true;
  // The batch file runs in the viewer folder: an empty or relative save folder
  // is read from there.
  if (save.empty()) return true;
  if (Normalized(viewer) == Normalized(save)) return true;
  std::string saved = IsAbsolute(save) ? std::string(save) : JoinPath(viewer, save);
  FileId a, b;
  return PathId(std::string(viewer), a) && PathId(saved, b) && a == b;
}

void WriteVolumeMakeFile(const std::string& folder, int n, std::string_view addinName,
                         const FileId* notThis) {
  TextReader in(JoinPath(folder, kTemplateFileName));
  TextWriter out(JoinPath(folder, VolumeMakeFileName(n)), notThis);
  const std::string redirect = " < " + ResponseFileName(n);
  std::string_view line;
  while (!in.Eof()) {
    in.ReadLine(line);
    if (line.starts_with("TARGET")) {
      out.Write("TARGET\t= ");
      out.WriteLine(addinName);
    } else if (line.starts_with("OBJS")) {
      out.WriteLine("OBJS\t= Pagex.obj TextDat.obj");
    } else if (line.find("tools\\mkuadin") != std::string_view::npos) {
      out.Write(line);
      out.WriteLine(redirect);
    } else if (line.find(msg::kTemplateMarker) != std::string_view::npos) {
      break;
    } else {
      out.WriteLine(line);
    }
  }
  out.WriteLine("Pagex.obj : Pagex.c ");
  out.WriteLine("\tlcc $(OPTION) Pagex.c ");
  out.WriteLine("TextDat.obj : TextDat.c ");
  out.WriteLine("\tlcc $(OPTION) TextDat.c ");
  out.Close();
  in.Close();
}

void WriteResponseFile(const std::string& folder, int n, std::string_view title,
                       std::string_view addinName, const FileId* notThis) {
  TextWriter out(JoinPath(folder, ResponseFileName(n)), notThis);
  out.WriteLine(title);
  out.WriteLine(addinName);
  out.WriteLine("adi");
  out.WriteLine("y");
  out.Close();
}

void WriteBatchFile(const Folders& folders, std::string_view addinFileName, int volumes,
                    const FileId* notThis) {
  TextWriter out(JoinPath(folders.pagexSrc, kBatchFileName), notThis);
  const bool copy = !SameFolder(folders.pagexSrc, folders.addinSave);
  const std::string save = BatchFolderValue(folders.addinSave);
  out.WriteLine("path " + BatchFolderValue(folders.lsicBin));
  for (int n = 1; n <= volumes; ++n) {
    const std::string num = std::to_string(n);
    const std::string adi = VolumeAddinName(addinFileName, n, volumes) + ".adi";
    out.WriteLine("copy make" + num + " makefile");
    out.WriteLine("copy TextDat.c" + num + " TextDat.c");
    out.WriteLine("del TextDat.obj");
    out.WriteLine("del " + adi);
    out.WriteLine("make");
    if (copy) {
      out.WriteLine("copy " + adi + " " + save);
      out.WriteLine("del " + adi);
    }
  }
  out.Close();
}

}  // namespace pagex
