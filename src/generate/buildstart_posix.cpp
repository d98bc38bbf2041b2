#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "generate/buildstart.h"
#include "text/encoding.h"

namespace pagex {

namespace {

bool IsExecutable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// Wine's loader: "wine" or "wine64" on PATH, or Debian's own place for it.
std::string FindWine() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (const char* name : {"wine", "wine64"}) {
    std::size_t start = 0;
    while (start <= dirs.size()) {
      std::size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      std::string dir = dirs.substr(start, end - start);
      if (!dir.empty() && IsExecutable(dir + "/" + name)) return dir + "/" + name;
      start = end + 1;
    }
  }
  for (const char* p : {"/usr/lib/wine/wine64", "/usr/lib/wine/wine"})
    if (IsExecutable(p)) return p;
  return {};
}

}  // namespace

bool StartBatch(const std::string& batch, const std::string& folder, std::string& why) {
  const std::string wine = FindWine();
  if (wine.empty()) {
    why = "no interpreter for batch files: Wine is not installed";
    return false;
  }
  std::string dir, file;
  if (!Cp932ToUtf8(folder, dir)) dir = folder;
  std::size_t slash = batch.find_last_of('/');
  file = slash == std::string::npos ? batch : batch.substr(slash + 1);

  // A pipe closed on exec tells the parent whether the exec went through.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    why = std::strerror(errno);
    return false;
  }
  pid_t pid = ::fork();
  if (pid < 0) {
    why = std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(fds[0]);
    // A grandchild runs the build, so that nothing is left for us to reap.
    ::setsid();
    if (::fork() != 0) ::_exit(0);
    int err = 0;
    if (::chdir(dir.c_str()) != 0) {
      err = errno;
    } else {
      const char* argv[] = {wine.c_str(), "cmd.exe", "/c", file.c_str(), nullptr};
      ::execv(wine.c_str(), const_cast<char* const*>(argv));
      err = errno;
    }
    ssize_t unused = ::write(fds[1], &err, sizeof err);
    (void)unused;
    ::_exit(127);
  }
  ::close(fds[1]);
  int status;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t got;
  do got = ::read(fds[0], &err, sizeof err);
  while (got < 0 && errno == EINTR);
  ::close(fds[0]);
  if (got > 0) {
    why = std::strerror(err);
    return false;
  }
  return true;
}

}  // namespace pagex
