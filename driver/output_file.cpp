#include "driver/output_file.h"

#include <algorithm>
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

// The full buffer, up to the next block boundary of the file (all of it,
// unless a flush left the file between boundaries); the rest moves to the
// front of the buffer.
bool output_file::send_to_boundary()
{
  const size_t held = static_cast<size_t>(pptr() - pbase());
  const size_t part = std::min(held, block - static_cast<size_t>(written) % block);
  if (!send(pbase(), part)) return false;
  traits_type::move(buffer, buffer + part, held - part);
  setp(buffer, buffer + sizeof buffer);
  pbump(static_cast<int>(held - part));
  return true;
}

int output_file::overflow(int c)
{
  if (fd < 0 || !send_to_boundary()) return traits_type::eof();
  if (c != traits_type::eof()) {
    *pptr() = static_cast<char>(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize output_file::xsputn(const char* data, std::streamsize size)
{
  if (fd < 0) return 0;
  const std::streamsize asked = size;
  while (size > 0) {
    const std::streamsize room = epptr() - pptr();
    if (size < room) {
      traits_type::copy(pptr(), data, static_cast<size_t>(size));
      pbump(static_cast<int>(size));
      break;
    }
    traits_type::copy(pptr(), data, static_cast<size_t>(room));
    pbump(static_cast<int>(room));
    data += room;
    size -= room;
    if (!send_to_boundary()) return 0;
    // Whole blocks of a large piece go out at once, from where they are.
    if (pptr() == pbase() && written % static_cast<off_t>(block) == 0 && size >= static_cast<std::streamsize>(block)) {
      const size_t whole = static_cast<size_t>(size) / block * block;
      if (!send(data, whole)) return 0;
      data += whole;
      size -= static_cast<std::streamsize>(whole);
    }
  }
  return asked;
}

int output_file::sync()
{
  return fd >= 0 && send_buffer() ? 0 : -1;
}

// The old text past what is written goes first, so that the last, partial
// block is written past the end of the file; then the buffer goes out.
bool output_file::finish()
{
  if (!cut()) failed = true;
  return send_buffer();
}

void output_file::flush()
{
  if (fd >= 0 && !finish()) out.setstate(std::ios::badbit);
}

bool output_file::cut() const
{
  return fd < 0 || !in_place || ::ftruncate(fd, written) == 0;
}

bool output_file::close()
{
  if (fd < 0) return false;
  flush();
  if (::close(fd) != 0) failed = true;
  fd = -1;
  return !failed && !out.fail();
}
