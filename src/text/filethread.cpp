#include "text/filethread.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace pagex {

FileThread::FileThread(bool second) {
  if (!second) return;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No second thread to be had: each job is carried out as it is given.
  }
}

FileThread::~FileThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    if (threadWaits_) work_.notify_one();
  }
  thread_.join();
}

void FileThread::RaiseFailure() {
  if (failure_) std::rethrow_exception(failure_);
}

IoBuffer FileThread::TakeBuffer() {
  {
    std::lock_guard lock(mutex_);
    if (!spare_.empty()) {
      // The one back longest: its bytes have likely left the other processor's cache.
      IoBuffer buffer = std::move(spare_.front());
      spare_.pop_front();
      return buffer;
    }
  }
  return NewIoBuffer();
}

std::uint64_t FileThread::Create(const std::string& path, const FileId* notThis) {
  Job job;
  job.kind = Kind::kCreate;
  job.ticket = asked_;
  job.path = path;
  if (notThis) {
    job.notThis = *notThis;
    job.check = true;
  }
  Give(std::move(job));
  return asked_++;
}

void FileThread::Close(OsFile&& file) {
  Job job;
  job.kind = Kind::kClose;
  job.file = std::move(file);
  Give(std::move(job));
}

void FileThread::WriteAndClose(std::uint64_t ticket, IoBuffer buffer, std::size_t n) {
  Job job;
  job.kind = Kind::kWriteAndClose;
  job.ticket = ticket;
  job.buffer = std::move(buffer);
  job.n = n;
  Give(std::move(job));
}

void FileThread::Give(Job&& job) {
  std::unique_lock lock(mutex_);
  // A failure ends the run before it begins another file.
  if (job.kind == Kind::kCreate) RaiseFailure();
  if (!thread_.joinable()) {
    // Carried out here and now, as a TextWriter of its own would.
    Carry(job, lock);
    if (job.buffer) spare_.push_back(std::move(job.buffer));
    return;
  }
  if (Full()) {
    do {
      CallerWaits(lock, Wait::kRoom);
    } while (!HalfDone());
  }
  if (job.buffer) ++buffersOut_;
  jobs_.push_back(std::move(job));
  // A sleeping thread is woken once a few jobs wait, not for each: a wake
  // costs the system more than the job. The caller wakes it before it waits.
  if (threadWaits_ && jobs_.size() >= kWake) work_.notify_one();
}

void FileThread::CallerWaits(std::unique_lock<std::mutex>& lock, Wait what) {
  if (threadWaits_ && !jobs_.empty()) work_.notify_one();
  waitFor_ = what;
  callerWaits_ = true;
  done_.wait(lock);
  callerWaits_ = false;
}

OsFile FileThread::Take(std::uint64_t ticket) {
  std::unique_lock lock(mutex_);
  for (;;) {
    RaiseFailure();
    auto it = std::find_if(made_.begin(), made_.end(), [ticket](const Made& m) { return m.ticket == ticket; });
    if (it != made_.end()) {
      OsFile file = std::move(it->file);
      made_.erase(it);
      return file;
    }
    if (Idle()) throw std::logic_error("FileThread::Take: no such file");
    CallerWaits(lock, Wait::kFile);
  }
}

void FileThread::Finish() {
  std::unique_lock lock(mutex_);
  while (!Idle()) CallerWaits(lock, Wait::kEnd);
  RaiseFailure();
}

void FileThread::Carry(Job& job, std::unique_lock<std::mutex>& lock) {
  if (failure_) return;  // dropped; a file given back is closed quietly as the job goes
  OsFile file;
  if (job.kind == Kind::kWriteAndClose) {
    auto it = std::find_if(made_.begin(), made_.end(), [&job](const Made& m) { return m.ticket == job.ticket; });
    if (it == made_.end()) return;
    file = std::move(it->file);
    made_.erase(it);
  }
  lock.unlock();
  std::exception_ptr failure;
  try {
    switch (job.kind) {
      case Kind::kCreate:
        file = OsFile::Create(job.path, job.check ? &job.notThis : nullptr);
        break;
      case Kind::kClose:
        job.file.Close();
        break;
      case Kind::kWriteAndClose:
        file.Write(job.buffer.get(), job.n);
        file.Close();
        break;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  lock.lock();
  if (failure) {
    failure_ = failure;
    made_.clear();  // every file created and not taken, closed quietly
  } else if (job.kind == Kind::kCreate) {
    made_.push_back({job.ticket, std::move(file)});
  }
}

void FileThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    while (jobs_.empty() && !stop_) {
      threadWaits_ = true;
      work_.wait(lock);
      threadWaits_ = false;
    }
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    Carry(job, lock);
    busy_ = false;
    if (job.buffer) {
      --buffersOut_;
      spare_.push_back(std::move(job.buffer));
    }
    // The caller is woken only once what it waits for has come: for room in
    // the queue, once half of it is done, not at every job.
    if (callerWaits_) {
      const bool come = waitFor_ == Wait::kRoom   ? HalfDone()
                        : waitFor_ == Wait::kFile ? job.kind == Kind::kCreate || failure_
                                                  : Idle();
      if (come) done_.notify_one();
    }
  }
}

}  // namespace pagex
