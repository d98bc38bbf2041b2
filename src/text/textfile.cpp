#include "text/textfile.h"

#include <cstring>

#include "text/convert.h"
#include "text/cp932.h"

namespace pagex {

TextReader::TextReader(const std::string& path, ReadOptions options)
    : TextReader(TextInput::Open(path), options) {}

TextReader::TextReader(TextInput input, ReadOptions options)
    : file_(std::move(input)), options_(options), buf_(NewIoBuffer()) {
  if (!options_.AsItStands()) {
    converter_ = std::make_unique<TextConverter>(options_);
    raw_.reset(new char[kRawSize]);
  }
}

TextReader::~TextReader() = default;
TextReader::TextReader(TextReader&&) noexcept = default;
TextReader& TextReader::operator=(TextReader&&) noexcept = default;

Replacements TextReader::replacements() const { return converter_ ? converter_->replacements() : Replacements{}; }

bool TextReader::Fill() {
  if (ended_) return false;
  if (converter_) return FillConverted();
  pos_ = 0;
  end_ = 0;
  while (end_ == 0) {
    std::size_t got = file_.Read(buf_.get(), kBufferSize);
    if (got == 0) {
      ended_ = true;
      return false;
    }
    // Nothing after the first Ctrl-Z belongs to the text.
    if (const void* z = std::memchr(buf_.get(), kCtrlZ, got)) {
      got = static_cast<std::size_t>(static_cast<const char*>(z) - buf_.get());
      ended_ = true;
      if (got == 0) return false;
    }
    end_ = got;
  }
  if (loads_++ == 0) firstLoad_ = end_;
  return true;
}

bool TextReader::FillConverted() {
  pos_ = 0;
  end_ = 0;
  while (end_ == 0) {
    std::size_t used = 0;
    end_ = converter_->Convert(raw_.get() + rawPos_, rawEnd_ - rawPos_, used, buf_.get(), kBufferSize, rawEnded_);
    rawPos_ += used;
    if (converter_->ended() || (rawEnded_ && end_ == 0)) {
      ended_ = true;
      return end_ > 0;
    }
    if (end_ > 0) break;
    // Nothing came out: what is left begins a character whose bytes come
    // with the next read, or nothing is left.
    const std::size_t kept = rawEnd_ - rawPos_;
    std::memmove(raw_.get(), raw_.get() + rawPos_, kept);
    rawPos_ = 0;
    rawEnd_ = kept;
    const std::size_t got = file_.Read(raw_.get() + kept, kRawSize - kept);
    rawEnd_ += got;
    rawEnded_ = got == 0;
  }
  return true;
}

TextReader::LineInfo TextReader::ReadLineSlow(std::string_view& line, std::size_t limit,
                                              std::uint64_t measureLimit) {
  LineInfo info;
  spill_.clear();
  bool spilled = false;
  if (measureLimit < limit) measureLimit = limit;
  for (;;) {
    if (pos_ == end_ && !Fill()) break;  // the last line, without a carriage return
    const char* start = buf_.get() + pos_;
    std::size_t avail = end_ - pos_;
    if (avail > measureLimit - info.length) avail = static_cast<std::size_t>(measureLimit - info.length);
    const void* cr = std::memchr(start, kCr, avail);
    std::size_t n = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : avail;
    info.length += n;
    if (!cr || spilled || info.length > limit) {
      // The line goes on past the buffer, or is longer than we hold.
      std::size_t room = spill_.size() < limit ? limit - spill_.size() : 0;
      std::size_t keep = n < room ? n : room;
      spill_.append(start, keep);
      if (keep < n) {
        info.truncated = true;
        if (!info.hasLf) info.hasLf = std::memchr(start + keep, kLf, n - keep) != nullptr;
      }
      spilled = true;
    }
    pos_ += n;
    if (!cr) {
      if (info.length < measureLimit) continue;
      // Measured as far as we go: the line ends here only when a carriage
      // return or the end of the text comes next.
      if (pos_ == end_ && !Fill()) break;
      if (buf_[pos_] != kCr) {
        info.measuredAll = false;
        break;
      }
    }
    ++pos_;  // the carriage return
    if (!spilled) line = std::string_view(start, n);
    // One line feed directly after it belongs to the line end; it may lie in
    // the next buffer, so a line still in the buffer moves to the spill first.
    if (pos_ == end_) {
      if (!spilled) {
        spill_.assign(start, n);
        spilled = true;
      }
      if (!Fill()) break;
    }
    if (buf_[pos_] == kLf) ++pos_;
    break;
  }
  if (spilled || info.length == 0) line = std::string_view(spill_);
  if (info.truncated && !info.hasLf) info.hasLf = spill_.find(kLf) != std::string::npos;
  return info;
}

void TextReader::Rewind() {
  if (!converter_ && ended_ && loads_ <= 1) {
    // The whole text came in one load, and the buffer still holds it (the
    // load that found the end brought no byte): it is read again from there.
    pos_ = 0;
    end_ = loads_ == 1 ? firstLoad_ : 0;
    return;
  }
  file_.Rewind();
  pos_ = end_ = 0;
  ended_ = false;
  loads_ = 0;
  if (converter_) {
    converter_->Reset();
    rawPos_ = rawEnd_ = 0;
    rawEnded_ = false;
  }
}

TextWriter::TextWriter(const std::string& path, const FileId* notThis, FileThread* files) {
  if (files) {
    buf_ = files->TakeBuffer();
    ticket_ = files->Create(path, notThis);
    files_ = files;
    asked_ = true;
  } else {
    file_ = OsFile::Create(path, notThis);
    buf_ = NewIoBuffer();
  }
  pos_ = buf_.get();
  limit_ = pos_ + kBufferSize;
}

TextWriter::~TextWriter() {
  // Given up before Close: the file is created all the same, as without a
  // thread, and closed quietly with what was written.
  if (asked_) {
    try {
      file_ = files_->Take(ticket_);
    } catch (...) {
      // a failure the way out does not need
    }
  }
}

void TextWriter::Flush() {
  std::size_t n = static_cast<std::size_t>(pos_ - buf_.get());
  pos_ = buf_.get();
  if (asked_) {
    asked_ = false;
    file_ = files_->Take(ticket_);
  }
  if (n > 0) file_.Write(buf_.get(), n);
}

void TextWriter::WriteSlow(std::string_view s) {
  Flush();
  if (s.size() >= kBufferSize) {
    file_.Write(s.data(), s.size());
    return;
  }
  std::memcpy(pos_, s.data(), s.size());
  pos_ += s.size();
}

void TextWriter::Close() {
  if (!files_) {
    Flush();
    file_.Close();
    return;
  }
  if (asked_) {
    // The whole file is in the buffer: written and closed there.
    asked_ = false;
    const std::size_t n = static_cast<std::size_t>(pos_ - buf_.get());
    pos_ = limit_ = nullptr;
    files_->WriteAndClose(ticket_, std::move(buf_), n);
    return;
  }
  Flush();
  files_->Close(std::move(file_));
}

}  // namespace pagex
