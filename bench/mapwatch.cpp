// Starts a program on the X display in $DISPLAY and times it until its first
// top-level window is mapped; then reads what the program holds in memory.
//
//   orbilo_mapwatch [--settle MS] [--timeout MS] [--libs FILE] [--smaps FILE]
//                   [--wait-exit] -- PROGRAM [ARGUMENT...]
//
// Before starting the program it watches the root window for the mapping of
// its children (SubstructureNotifyMask). The child takes the monotonic time
// just before its exec call and hands it over through a pipe. The first
// MapNotify of a window that is not override-redirect and whose _NET_WM_PID
// is the child's (or that has no _NET_WM_PID, as on a display of its own) ends
// the timing. Prints one "key value" line each:
//   pid        the program's process id
//   exec_ns    monotonic time of the exec call
//   map_ns     monotonic time the MapNotify arrived
//   map_ms     the difference, in milliseconds
// Without --wait-exit it then waits MS milliseconds (--settle, 1000), reads
//   rss_kb anon_kb file_kb shmem_kb hwm_kb threads   (/proc/PID/status)
//   pss_kb uss_kb pss_anon_kb pss_file_kb             (/proc/PID/smaps_rollup)
//   libs       how many shared objects are mapped; --libs writes their paths
// (--smaps copies /proc/PID/smaps, for the memory of each mapping),
// ends the program (SIGTERM, SIGKILL after two seconds), and prints what it
// used over its life from wait4: cpu_ms (user + system), minflt, maxrss_kb.
// With --wait-exit it lets the program end by itself and prints exit_ms and
// exit_status instead. The program's own output goes to the same stdout.
//
// Exit status: 0 measured; 1 the program ended or timed out (--timeout, 20000)
// before a window mapped; 2 usage, display or start error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void SleepMs(long ms) {
  timespec span{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&span, &span) != 0 && errno == EINTR) {
  }
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: orbilo_mapwatch [--settle MS] [--timeout MS] [--libs FILE] [--smaps FILE]"
               " [--wait-exit] -- PROGRAM [ARGUMENT...]\n");
  std::exit(2);
}

// A window that maps may be gone before its property is read (a program that
// ends at once, such as a first-paint probe): it is not the one waited for.
// Any other X error ends the watch.
int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "orbilo_mapwatch: X error %s (request %d)\n", text, error->request_code);
  std::exit(2);
}

// The pid in a window's _NET_WM_PID, or -1 when it has none.
long WindowPid(Display* display, Window window, Atom netWmPid) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    if (type == XA_CARDINAL && format == 32 && count == 1) {
      // Format 32 properties come back as an array of long.
      long value = 0;
      std::memcpy(&value, data, sizeof value);
      pid = value;
    }
    XFree(data);
  }
  return pid;
}

// "Key:   1234 kB" lines of a /proc file, in kB.
std::map<std::string, long> ProcFields(const std::string& path) {
  std::map<std::string, long> fields;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream rest(line.substr(colon + 1));
    long value = 0;
    if (rest >> value) fields[line.substr(0, colon)] = value;
  }
  return fields;
}

long Field(const std::map<std::string, long>& fields, const char* key) {
  const auto it = fields.find(key);
  return it == fields.end() ? -1 : it->second;
}

// The shared objects mapped into the process: unique paths whose file name
// holds ".so".
std::set<std::string> SharedObjects(pid_t pid) {
  std::set<std::string> paths;
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(in, line)) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    std::string path = line.substr(slash);
    if (const auto deleted = path.find(" (deleted)"); deleted != std::string::npos)
      path.erase(deleted);
    const auto name = path.rfind('/');
    if (path.find(".so", name) != std::string::npos) paths.insert(path);
  }
  return paths;
}

void PrintUsage(const rusage& usage) {
  const double cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  std::printf("cpu_ms %.1f\nminflt %ld\nmaxrss_kb %ld\n", cpuMs, usage.ru_minflt,
              usage.ru_maxrss);
}

}  // namespace

int main(int argc, char** argv) {
  long settleMs = 1000;
  long timeoutMs = 20000;
  const char* libsFile = nullptr;
  const char* smapsFile = nullptr;
  bool waitExit = false;
  int first = 1;
  for (; first < argc; ++first) {
    const std::string arg = argv[first];
    if (arg == "--") {
      ++first;
      break;
    }
    if (arg == "--wait-exit") {
      waitExit = true;
    } else if (first + 1 < argc && arg == "--settle") {
      settleMs = std::strtol(argv[++first], nullptr, 10);
    } else if (first + 1 < argc && arg == "--timeout") {
      timeoutMs = std::strtol(argv[++first], nullptr, 10);
    } else if (first + 1 < argc && arg == "--libs") {
      libsFile = argv[++first];
    } else if (first + 1 < argc && arg == "--smaps") {
      smapsFile = argv[++first];
    } else {
      Usage();
    }
  }
  if (first >= argc) Usage();

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "orbilo_mapwatch: cannot open display '%s'\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return 2;
  }
  fcntl(XConnectionNumber(display), F_SETFD, FD_CLOEXEC);
  XSetErrorHandler(OnXError);
  const Window root = XDefaultRootWindow(display);
  const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  int stamp[2];
  if (pipe2(stamp, O_CLOEXEC) != 0) {
    std::perror("orbilo_mapwatch: pipe");
    return 2;
  }
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("orbilo_mapwatch: fork");
    return 2;
  }
  if (pid == 0) {
    close(stamp[0]);
    const std::int64_t execNs = NowNs();
    if (write(stamp[1], &execNs, sizeof execNs) != sizeof execNs) _exit(127);
    execvp(argv[first], argv + first);
    const int error = errno;
    if (write(stamp[1], &error, sizeof error) != sizeof error) _exit(127);
    _exit(127);
  }
  close(stamp[1]);
  std::int64_t execNs = 0;
  int execError = 0;
  if (read(stamp[0], &execNs, sizeof execNs) != sizeof execNs) {
    std::fprintf(stderr, "orbilo_mapwatch: the child did not start\n");
    return 2;
  }
  if (read(stamp[0], &execError, sizeof execError) == sizeof execError) {
    std::fprintf(stderr, "orbilo_mapwatch: cannot start %s: %s\n", argv[first],
                 std::strerror(execError));
    waitpid(pid, nullptr, 0);
    return 2;
  }
  close(stamp[0]);

  // Wait for the window.
  const std::int64_t deadline = execNs + timeoutMs * 1000000LL;
  std::int64_t mapNs = 0;
  rusage usage{};
  int status = 0;
  while (mapNs == 0) {
    while (mapNs == 0 && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify || event.xmap.event != root) continue;
      const std::int64_t arrived = NowNs();
      if (event.xmap.override_redirect) continue;
      const long owner = WindowPid(display, event.xmap.window, netWmPid);
      if (owner == -1 || owner == pid) mapNs = arrived;
    }
    if (mapNs != 0) break;
    if (wait4(pid, &status, WNOHANG, &usage) == pid) {
      std::fprintf(stderr, "orbilo_mapwatch: %s ended (status %d) before a window mapped\n",
                   argv[first], status);
      return 1;
    }
    if (NowNs() > deadline) {
      std::fprintf(stderr, "orbilo_mapwatch: no window of %s within %ld ms\n", argv[first],
                   timeoutMs);
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return 1;
    }
    pollfd fd{XConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 5);
  }
  std::printf("pid %d\nexec_ns %lld\nmap_ns %lld\nmap_ms %.3f\n", static_cast<int>(pid),
              static_cast<long long>(execNs), static_cast<long long>(mapNs),
              static_cast<double>(mapNs - execNs) / 1e6);
  std::fflush(stdout);

  if (waitExit) {
    for (;;) {
      if (wait4(pid, &status, WNOHANG, &usage) == pid) break;
      if (NowNs() > deadline) {
        std::fprintf(stderr, "orbilo_mapwatch: %s did not end within %ld ms\n", argv[first],
                     timeoutMs);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return 1;
      }
      SleepMs(1);
    }
    std::printf("exit_ms %.3f\nexit_status %d\n", static_cast<double>(NowNs() - execNs) / 1e6,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    PrintUsage(usage);
    XCloseDisplay(display);
    return 0;
  }

  SleepMs(settleMs);
  const std::string proc = "/proc/" + std::to_string(pid);
  const auto statusFields = ProcFields(proc + "/status");
  const auto rollup = ProcFields(proc + "/smaps_rollup");
  const auto libs = SharedObjects(pid);
  const long privateKb = Field(rollup, "Private_Clean") + Field(rollup, "Private_Dirty");
  std::printf(
      "rss_kb %ld\nanon_kb %ld\nfile_kb %ld\nshmem_kb %ld\nhwm_kb %ld\nthreads %ld\n"
      "pss_kb %ld\nuss_kb %ld\npss_anon_kb %ld\npss_file_kb %ld\nlibs %zu\n",
      Field(statusFields, "VmRSS"), Field(statusFields, "RssAnon"),
      Field(statusFields, "RssFile"), Field(statusFields, "RssShmem"),
      Field(statusFields, "VmHWM"), Field(statusFields, "Threads"), Field(rollup, "Pss"),
      privateKb, Field(rollup, "Pss_Anon"), Field(rollup, "Pss_File"), libs.size());
  if (libsFile != nullptr) {
    std::ofstream out(libsFile);
    for (const std::string& path : libs) out << path << '\n';
  }
  if (smapsFile != nullptr) {
    std::ifstream in(proc + "/smaps");
    std::ofstream out(smapsFile);
    out << in.rdbuf();
  }

  kill(pid, SIGTERM);
  const std::int64_t killDeadline = NowNs() + 2000000000LL;
  for (;;) {
    if (wait4(pid, &status, WNOHANG, &usage) == pid) break;
    if (NowNs() > killDeadline) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      break;
    }
    SleepMs(1);
  }
  PrintUsage(usage);
  XCloseDisplay(display);
  return 0;
}
