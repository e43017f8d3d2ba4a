/*
 * Joins names into one braced, comma-separated text, whole or cut short.
 */
#include "blif/name_list.h"

std::string short_list(const std::vector<std::string>& items)
{
  if (items.size() <= shown_list_entries) return full_list(items);
  std::string text = "{";
  for (size_t k = 0; k < shown_list_entries; k++) text += items[k] + ",";
  // The log is only promised here: the caller must write full_list there itself.
  return text + "\xE2\x80\xA6} (" + std::to_string(items.size()) + " in all, every one in the log)";
}

std::string full_list(const std::vector<std::string>& items)
{
  std::string text = "{";
  // No comma precedes the first entry; an empty list gives "{}".
  for (size_t k = 0; k < items.size(); k++) text += (k ? "," : "") + items[k];
  return text + "}";
}
