// One generated file, written through a large buffer of its own.
#ifndef KREVIN_OUTPUT_FILE_H
#define KREVIN_OUTPUT_FILE_H

#include <ostream>
#include <streambuf>
#include <sys/types.h>

#include "base/Stringpp.h"

// A regular file that is already there is written over in place and cut to
// the length written, rather than emptied when it is opened: emptying it
// makes the kernel free its pages at once and, on ext4, write the new text
// out when it is closed (the guard for a file replaced by truncation), which
// cost three times what writing the text costs. Every write covers whole
// blocks of the buffer's size, so that no page of the old text has to be
// read before it is written over; the old text past the last whole block
// is cut before the rest goes out. The file holds only what was written
// either way, when it is flushed and when it is closed.
class output_file : private std::streambuf
{
public:
  output_file() : out(this) {}
  ~output_file() { close(); }
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  // Opens name for writing, creating it if need be; a file that cannot be
  // opened leaves the stream failed, and what is written to it is lost.
  void open(const String& name);
  bool is_open() const { return fd >= 0; }
  std::ostream& stream() { return out; }
  // Sends what the buffer holds and cuts the file there.
  void flush();
  // Flushes and closes; true when everything written reached the file.
  bool close();
  // Cuts a file written over in place after the last byte written, nothing
  // more: what a run stopped by a signal leaves (safe in a signal handler).
  // False when the cut failed.
  bool cut() const;

private:
  std::ostream out;
  int fd = -1;
  bool in_place = false;  // written over an existing file, which must be cut
  bool failed = false;
  off_t written = 0;
  static const size_t block = size_t(1) << 16;
  char buffer[block];

  bool send(const char* data, size_t size);
  bool send_buffer();
  bool send_to_boundary();
  bool finish();
  int overflow(int c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;
};

#endif
