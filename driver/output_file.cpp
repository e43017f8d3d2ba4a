#include "driver/output_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void output_file::open(const String& name)
{
  close();
  out.clear();
  failed = false;
  written = 0;
  setp(buffer, buffer + sizeof buffer);
  // Only a regular file is written in place: a device or a pipe is opened as
  // it always was.
  struct stat st;
  in_place = ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  fd = in_place ? ::open(name.c_str(), O_WRONLY | O_CLOEXEC) : -1;
  if (fd < 0) {
    in_place = false;
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  }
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
    written += n;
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
  const std::streamsize room = epptr() - pptr();
  if (size <= room) {
    traits_type::copy(pptr(), data, static_cast<size_t>(size));
    pbump(static_cast<int>(size));
    return size;
  }
  // A large piece goes out at once, after what the buffer holds.
  if (!send_buffer() || !send(data, static_cast<size_t>(size))) return 0;
  return size;
}

int output_file::sync()
{
  return fd >= 0 && send_buffer() ? 0 : -1;
}

void output_file::flush()
{
  if (fd < 0) return;
  if (sync() != 0) out.setstate(std::ios::badbit);
  // Past a failed write the file is cut after the last byte that reached it.
  if (in_place && ::ftruncate(fd, written) != 0) failed = true;
}

bool output_file::close()
{
  if (fd < 0) return false;
  flush();
  if (::close(fd) != 0) failed = true;
  fd = -1;
  return !failed && !out.fail();
}
