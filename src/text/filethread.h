// A second thread that creates, writes and closes a run's files while the
// caller makes the next one's bytes. A run writes thousands of small files,
// and creating and closing them costs the system more than making their bytes
// costs us; with two processors both go on at once.
//
// A TextWriter given a FileThread (textfile.h) takes its buffer from it
// (TakeBuffer), asks for its file as it is made (Create, with the same
// identity check as OsFile::Create) and fills the buffer. A file that fits
// the buffer is handed over with it, to be written and closed there
// (WriteAndClose), and the buffer comes back for a later file; one that
// outgrows it is taken (Take), written by the caller and handed back to be
// closed (Close). The thread carries the jobs out one by one in the order
// given, so files are created in the order asked and hold the bytes a
// TextWriter of their own would write.
//
// The first failure there stops the thread: no later file is created, and
// later jobs are dropped (a file given back is closed quietly). Once it has
// happened it is raised to the caller by the next Create or Take, and by
// Finish, which a run calls before it counts its files as written.
//
// Memory stays bounded: the caller waits while kBuffersOut buffers or kQueue
// jobs are in the queue, until half of them are done.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "text/iobuffer.h"
#include "text/osfile.h"

namespace pagex {

class FileThread {
 public:
  // With `second` false, or when no thread can be started, each job is
  // carried out as it is given, on the caller's thread.
  explicit FileThread(bool second = true);
  // Waits until every job given is carried out; a failure not yet raised is
  // dropped (the caller is then on its way out of another).
  ~FileThread();
  FileThread(const FileThread&) = delete;
  FileThread& operator=(const FileThread&) = delete;

  // A buffer of kIoBufferSize bytes, one back from the queue when there is one.
  IoBuffer TakeBuffer();
  // Asks for the file path to be created; the number returned names it.
  std::uint64_t Create(const std::string& path, const FileId* notThis);
  // The file asked for as `ticket`, once it is created.
  OsFile Take(std::uint64_t ticket);
  // Closes a file taken.
  void Close(OsFile&& file);
  // Writes the first n bytes of buffer into the file `ticket` (not taken), then
  // closes it; the buffer is kept for TakeBuffer.
  void WriteAndClose(std::uint64_t ticket, IoBuffer buffer, std::size_t n);
  // Waits until every job given is carried out; raises the first failure.
  void Finish();

 private:
  enum class Kind { kCreate, kClose, kWriteAndClose };
  struct Job {
    Kind kind = Kind::kCreate;
    std::uint64_t ticket = 0;  // kCreate, kWriteAndClose
    std::string path;          // kCreate
    FileId notThis;
    bool check = false;
    OsFile file;               // kClose
    IoBuffer buffer;           // kWriteAndClose
    std::size_t n = 0;
  };
  struct Made {
    std::uint64_t ticket;
    OsFile file;
  };

  static constexpr std::size_t kQueue = 64;
  static constexpr std::size_t kBuffersOut = 8;
  static constexpr std::size_t kWake = 4;

  void Give(Job&& job);
  void Run();
  // Carries out a job; `lock` is held only around the shared state.
  void Carry(Job& job, std::unique_lock<std::mutex>& lock);
  void RaiseFailure();  // with the lock held
  enum class Wait { kRoom, kFile, kEnd };
  // Until the thread wakes it, having done what the caller waits for.
  void CallerWaits(std::unique_lock<std::mutex>& lock, Wait what);
  bool Idle() const { return jobs_.empty() && !busy_; }
  bool Full() const { return jobs_.size() >= kQueue || buffersOut_ >= kBuffersOut; }
  bool HalfDone() const { return jobs_.size() <= kQueue / 2 && buffersOut_ <= kBuffersOut / 2; }

  std::mutex mutex_;
  std::condition_variable work_;  // the thread waits for jobs
  std::condition_variable done_;  // the caller waits for a file, for room or for the end
  std::deque<Job> jobs_;
  std::deque<Made> made_;         // created and not yet taken
  std::deque<IoBuffer> spare_;    // buffers back from the queue, the longest back first
  std::size_t buffersOut_ = 0;    // buffers in the queue
  std::exception_ptr failure_;    // the thread's first failure
  std::uint64_t asked_ = 0;       // creates asked for
  bool busy_ = false;             // the thread is carrying out a job
  bool stop_ = false;
  bool threadWaits_ = false, callerWaits_ = false;
  Wait waitFor_ = Wait::kEnd;
  std::thread thread_;
};

}  // namespace pagex
