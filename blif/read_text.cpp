/*
 * Reads a model's text into one string, reserved ahead from the file's size when that is known,
 * and lets the parser drop the text and load it again.
 */
#include "blif/read_text.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "blif/parse_blif.h"

String blif_read_text(std::istream& in, size_t expected_size)
{
  String text;
  text.reserve(expected_size);
  char block[1 << 16];
  // The last, short block makes the read fail, so gcount is what keeps its bytes.
  while (in.read(block, sizeof block) || in.gcount() > 0)
    text.append(block, static_cast<size_t>(in.gcount()));
  return text;
}

size_t blif_file_size(const char* file_name, bool& regular)
{
  std::error_code unknown;
  regular = std::filesystem::is_regular_file(file_name, unknown);
  const std::uintmax_t size = regular ? std::filesystem::file_size(file_name, unknown) : 0;
  if (unknown || size > SIZE_MAX / 2) regular = false;
  return regular ? static_cast<size_t>(size) : 0;
}

// The swap frees the buffer, which clear() need not do.
void class_blif_parser::release_text() { String().swap(text); }

void class_blif_parser::reload_text(std::istream& in)
{
  // The stream stays unread while text is held, and also when flattened is set, even if text is
  // empty.
  if (!text.empty() || flattened) return;
  bool regular = false;
  text = blif_read_text(in, blif_file_size(file_name.c_str(), regular));
}
