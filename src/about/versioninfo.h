// TVersion: string values of a file's version information, read once at
// construction (CP932 text). A file without version information answers empty
// text to every query.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pagex {

class TVersion {
 public:
  explicit TVersion(const std::string& fileName);
  ~TVersion();
  TVersion(const TVersion&) = delete;
  TVersion& operator=(const TVersion&) = delete;

  std::string GetProductName();
  std::string GetFileVersion();
  std::string GetLegalCopyright();
  // The text of any string key in the translation found at construction.
  std::string GetValue(const std::string& key);

  const std::string& Translation() const { return FTranslation; }

 private:
  // Reads the first translation entry into FLanguage, FCodePage, FTranslation.
  void ReadTranslation();

  std::uint32_t FHandle = 0;       // non-zero exactly when the block was read
  std::unique_ptr<char[]> FBuffer;  // the block, zero-filled, FSize bytes
  std::uint16_t FSize = 0;
  std::uint16_t FLanguage = 0;
  std::uint16_t FCodePage = 0;
  std::string FTranslation;         // e.g. "041103A4"; empty until read
};

}  // namespace pagex
