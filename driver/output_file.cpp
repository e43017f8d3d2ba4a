#include "driver/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The temporary files being written, for a signal to remove: a path is
// copied in before its slot is marked used.
static const int nb_slots = 4;
static char pending_paths[nb_slots][PATH_MAX];
static volatile sig_atomic_t pending_used[nb_slots];

static int take_slot(const String& path)
{
  if (path.size() >= PATH_MAX) return -1;
  for (int s = 0; s < nb_slots; s++)
    if (!pending_used[s]) {
      std::memcpy(pending_paths[s], path.c_str(), path.size() + 1);
      pending_used[s] = 1;
      return s;
    }
  return -1;
}

static void remove_temporaries_and_stop(int signal_number)
{
  for (int s = 0; s < nb_slots; s++)
    if (pending_used[s]) ::unlink(pending_paths[s]);
  std::raise(signal_number);  // the default action, restored as the handler ran
}

void remove_temporaries_on_signals()
{
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Every signal whose default action ends the process, but the faults.
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF}) {
    struct sigaction before;
    if (sigaction(s, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) continue;  // ignored stays ignored
    struct sigaction remove = {};
    remove.sa_handler = remove_temporaries_and_stop;
    remove.sa_flags = SA_RESETHAND;
    sigemptyset(&remove.sa_mask);
    sigaction(s, &remove, nullptr);
  }
  // A write past the limit then fails with EFBIG, as any other write error.
  struct sigaction before;
  if (sigaction(SIGXFSZ, nullptr, &before) == 0 && before.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
}

static mode_t process_umask()
{
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

static int open_directly(const String& name)
{
  return ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int file_replacement::begin(const String& name)
{
  abandon();
  target = name;
  struct stat st, link;
  const bool exists = ::stat(name.c_str(), &st) == 0;
  const bool is_link = ::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  if ((exists && !S_ISREG(st.st_mode)) || (!exists && is_link)) return open_directly(name);
  if (exists && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return -1;
  if (is_link) {
    if (char* real = ::realpath(name.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const size_t slash = target.rfind('/');
  const String directory = slash == String::npos ? String() : target.substr(0, slash + 1);
  const String file = slash == String::npos ? target : target.substr(slash + 1);
  const String pattern = directory + "." + (file.size() <= 200 ? file : String("krevin")) + ".XXXXXX";
  std::vector<char> chars(pattern.begin(), pattern.end());
  chars.push_back('\0');
  const int fd = ::mkostemp(chars.data(), O_CLOEXEC);
  if (fd < 0) return open_directly(name);  // a directory that takes no new file
  temporary = chars.data();
  slot = take_slot(temporary);
  if (exists) {
    // The owner when that is allowed (root), or else the group.
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0)
      (void)!::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    ::fchmod(fd, st.st_mode & 0777);
  } else {
    ::fchmod(fd, 0666 & ~process_umask());
  }
  return fd;
}

// A file that is there trades names with the new one, which then goes with
// the old text: on ext4 a rename over a file starts writing the new file out
// at once (the guard for files replaced by a rename), which slows a run over
// the files of an earlier one (bench/NOTES.md). A new name, or a file system
// without the exchange, takes the plain rename.
bool file_replacement::commit(int fd)
{
  bool ok = fd < 0 || ::close(fd) == 0;
  if (temporary.empty()) return ok;
  if (ok && ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(temporary.c_str());  // the old text
  } else {
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
  }
  if (slot >= 0) pending_used[slot] = 0;
  slot = -1;
  temporary.clear();
  return ok;
}

void file_replacement::abandon(int fd)
{
  if (fd >= 0) ::close(fd);
  if (temporary.empty()) return;
  ::unlink(temporary.c_str());
  if (slot >= 0) pending_used[slot] = 0;
  slot = -1;
  temporary.clear();
}

void output_file::open(const String& name)
{
  abandon();
  out.clear();
  failed = false;
  setp(buffer, buffer + sizeof buffer);
  fd = file.begin(name);
  if (fd < 0) {
    failed = true;
    out.setstate(std::ios::badbit);
  }
}

bool output_file::send(const char* data, size_t size)
{
  while (size > 0 && !failed) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = true;
      break;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return !failed;
}

bool output_file::send_buffer()
{
  const bool ok = send(pbase(), static_cast<size_t>(pptr() - pbase()));
  setp(buffer, buffer + sizeof buffer);
  return ok;
}

int output_file::overflow(int c)
{
  if (fd < 0 || !send_buffer()) return traits_type::eof();
  if (c != traits_type::eof()) {
    *pptr() = static_cast<char>(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize output_file::xsputn(const char* data, std::streamsize size)
{
  if (fd < 0) return 0;
  if (size > epptr() - pptr()) {
    if (!send_buffer()) return 0;
    // A piece as large as the buffer goes out from where it is.
    if (size >= static_cast<std::streamsize>(block)) return send(data, static_cast<size_t>(size)) ? size : 0;
  }
  traits_type::copy(pptr(), data, static_cast<size_t>(size));
  pbump(static_cast<int>(size));
  return size;
}

int output_file::sync()
{
  return fd >= 0 && send_buffer() ? 0 : -1;
}

bool output_file::close()
{
  if (fd < 0) return false;
  const bool sent = send_buffer() && !out.fail();
  bool ok = false;
  if (sent)
    ok = file.commit(fd);
  else
    file.abandon(fd);
  fd = -1;
  return ok;
}

void output_file::abandon()
{
  if (fd < 0) return;
  file.abandon(fd);
  fd = -1;
  setp(buffer, buffer + sizeof buffer);
}
