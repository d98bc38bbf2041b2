// Folders of a test's own under C:\, where the folder picker's tree reaches
// them; removed with their contents. Every folder made, and the one that holds
// it, is read once at once: the picker matches item ids byte for byte, and the
// first read of a new folder changes the last-access time that an id holds.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pagex::testing {

class ScratchFolder {
 public:
  // C:\<prefix>-<process>-<n>
  explicit ScratchFolder(const std::wstring& prefix) {
    static int counter = 0;
    path_ = L"C:\\" + prefix + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter++);
    EXPECT_TRUE(::CreateDirectoryW(path_.c_str(), nullptr));
    Settle(path_);
    Settle(L"C:");
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(path_), ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::wstring& path() const { return path_; }

  // A folder made in it (a name may hold a "\": a folder in a folder made before).
  std::wstring Folder(const std::wstring& name) const {
    std::wstring p = path_ + L"\\" + name;
    EXPECT_TRUE(::CreateDirectoryW(p.c_str(), nullptr)) << Utf8(p);
    Settle(p);
    Settle(p.substr(0, p.rfind(L'\\')));
    return p;
  }
  // An empty file made in it.
  std::wstring File(const std::wstring& name) const {
    std::wstring p = path_ + L"\\" + name;
    HANDLE h = ::CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    ::CloseHandle(h);
    Settle(p.substr(0, p.rfind(L'\\')));
    return p;
  }

 private:
  static std::string Utf8(const std::wstring& w) {
    std::string out(w.size() * 3, '\0');
    out.resize(static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()),
                                                              out.data(), static_cast<int>(out.size()), nullptr,
                                                              nullptr)));
    return out;
  }
  static void Settle(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    while (::FindNextFileW(find, &data)) {
    }
    ::FindClose(find);
  }

  std::wstring path_;
};

}  // namespace pagex::testing
