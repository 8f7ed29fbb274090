#include "platform/acad/IsolatedCheck.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QOR_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOR_UNDER_SANITIZER 1
#endif
#endif

// Weak, so that a build without sanitizers needs none of their runtime.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

namespace acad::detail {

namespace {

struct Helper {
  TextCheck check = nullptr;
  pid_t pid = -1;
  int socket = -1;
};

std::vector<Helper>& helpers() {
  static std::vector<Helper> all;
  return all;
}

bool sendAll(int socket, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t sent = ::send(socket, at, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    at += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// Receives exactly size bytes; a negative timeout waits as long as it takes.
bool receiveAll(int socket, void* data, size_t size, int timeoutMs) {
  char* at = static_cast<char*>(data);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (size > 0) {
    if (timeoutMs >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      pollfd ready{socket, POLLIN, 0};
      const int polled = left > 0 ? ::poll(&ready, 1, static_cast<int>(left)) : 0;
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) return false;
    }
    const ssize_t got = ::recv(socket, at, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

// The helper's life: answer one byte per text until the parent goes. It keeps
// no other descriptor of the parent's, so that no pipe or file of the parent
// stays open because of it, and it dies with the parent.
[[noreturn]] void serve(int socket, TextCheck check, pid_t parent) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(0);
  if (socket != 3) {
    ::dup2(socket, 3);
    socket = 3;
  }
  ::close_range(4, ~0U, 0);
  // A text that kills the helper is an expected answer, not a fault to keep
  // or to report on the parent's streams.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  // The handlers of fatal signals and the sanitizers' death callback are the
  // parent's: a fuzzer's would record its current input as a crash of its own.
  for (int fatal : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE, SIGTRAP}) ::signal(fatal, SIG_DFL);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback([] { ::_exit(1); });
  const int nowhere = ::open("/dev/null", O_WRONLY);
  if (nowhere >= 0) {
    ::dup2(nowhere, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
    ::close(nowhere);
  }
#ifndef QOR_UNDER_SANITIZER
  // A damaged count may ask for memory without end: the helper gets 2 GiB
  // beyond what the parent had, then fails on its own.
  long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{2} << 30);
  const rlimit memory{limit, limit};
  ::setrlimit(RLIMIT_AS, &memory);
#endif
  for (;;) {
    uint64_t size = 0;
    if (!receiveAll(socket, &size, sizeof size, -1)) ::_exit(0);
    std::string text;
    try {
      text.resize(size);
    } catch (...) {
      ::_exit(1);
    }
    if (!receiveAll(socket, text.data(), text.size(), -1)) ::_exit(0);
    const char answer = check(text) ? 1 : 0;
    if (!sendAll(socket, &answer, 1)) ::_exit(0);
  }
}

bool start(Helper& helper) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return false;
  }
  if (pid == 0) {
    ::close(ends[0]);
    serve(ends[1], helper.check, parent);
  }
  ::close(ends[1]);
  helper.pid = pid;
  helper.socket = ends[0];
  return true;
}

void stop(Helper& helper) {
  ::close(helper.socket);
  ::kill(helper.pid, SIGKILL);
  while (::waitpid(helper.pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  helper.pid = -1;
  helper.socket = -1;
}

}  // namespace

bool checkedInIsolation(TextCheck check, const std::string& text) {
  Helper* helper = nullptr;
  for (Helper& known : helpers())
    if (known.check == check) helper = &known;
  if (!helper) helper = &helpers().emplace_back(Helper{check});
  if (helper->pid < 0 && !start(*helper)) return false;
  // Three seconds and one more per megabyte of text.
  const int timeoutMs = 3000 + static_cast<int>(text.size() / 1000);
  const uint64_t size = text.size();
  char answer = 0;
  if (sendAll(helper->socket, &size, sizeof size) && sendAll(helper->socket, text.data(), text.size()) &&
      receiveAll(helper->socket, &answer, 1, timeoutMs))
    return answer == 1;
  stop(*helper);
  return false;
}

}  // namespace acad::detail
