// The files a run writes, each written whole or not at all.
#ifndef KREVIN_OUTPUT_FILE_H
#define KREVIN_OUTPUT_FILE_H

#include <ostream>
#include <streambuf>

#include "base/Stringpp.h"

// A file replaced whole: the text is written to a temporary file of a unique
// name beside it (".NAME.XXXXXX" in the same directory), which is renamed
// over the name once complete. Until then the file keeps its previous text
// (or stays absent), whatever happens to the run; a run killed outright
// leaves at most the temporary file. The new file gets the permissions of
// the file it replaces, or those a plain create gives (0666 less the umask);
// a link is followed and the file it leads to is replaced. A file that is
// there but may not be written is refused, as a plain create would refuse
// it. A device or a pipe, and a file whose directory takes no new file, are
// written directly, as a plain create would.
class file_replacement
{
public:
  file_replacement() = default;
  ~file_replacement() { abandon(); }
  file_replacement(const file_replacement&) = delete;
  file_replacement& operator=(const file_replacement&) = delete;

  // Opens the file to write for name and returns its descriptor (the
  // temporary file, or name itself when written directly), -1 when name
  // cannot be written.
  int begin(const String& name);
  // Where the text goes meanwhile.
  const String& path() const { return temporary.empty() ? target : temporary; }
  // Closes the descriptor if fd >= 0 and puts the file in its place; false
  // (and the previous file left as it was) when that failed.
  bool commit(int fd);
  // Closes the descriptor if fd >= 0; the temporary file goes.
  void abandon(int fd = -1);

private:
  String target;     // the name, or the file a link leads to
  String temporary;  // "" when written directly or when nothing is pending
  int slot = -1;     // in the list that a signal clears
};

// One generated file, written through a large buffer of its own.
class output_file : private std::streambuf
{
public:
  output_file() : out(this) {}
  // A file never closed is abandoned: its previous text stays.
  ~output_file() { abandon(); }
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  // Opens name for writing; a file that cannot be opened leaves the stream
  // failed, and what is written to it is lost.
  void open(const String& name);
  bool is_open() const { return fd >= 0; }
  std::ostream& stream() { return out; }
  // Sends what the buffer holds and puts the file in its place; true when
  // everything written reached it, false (the previous file as it was) when
  // not.
  bool close();
  // Drops what was written; the previous file stays.
  void abandon();

private:
  std::ostream out;
  file_replacement file;
  int fd = -1;
  bool failed = false;
  static const size_t block = size_t(1) << 16;
  char buffer[block];

  bool send(const char* data, size_t size);
  bool send_buffer();
  int overflow(int c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;
};

// From now on the signals that end the process (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE, SIGXCPU of ulimit -t, and the like; those not ignored)
// remove the temporary files of the run before they end it, and a file grown
// past the size limit of the process (ulimit -f) is a write error rather
// than a signal that ends the run.
void remove_temporaries_on_signals();

#endif
