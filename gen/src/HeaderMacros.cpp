/*
 * Answers whether a name or a header is in lists the build supplies: names by binary search for an
 * exact match, headers by the end of their path.
 */
#include "HeaderMacros.hpp"

#include <algorithm>
#include <cstddef>

namespace LumoGen::HeaderMacros {

// Listed by the build from the headers themselves, in the order of their
// bytes.
extern const std::size_t sortedNamesCount;
extern const char* const sortedNames[];
extern const std::size_t sortedX11NamesCount;
extern const char* const sortedX11Names[];
extern const std::size_t sortedHeaderFilesCount;
extern const char* const sortedHeaderFiles[];
extern const std::size_t sortedCalledNamesCount;
extern const char* const sortedCalledNames[];

namespace {

// The search compares bytes as string_view does, so a list sorted any other way could hide a name
// it holds.
bool among(const char* const* sorted, std::size_t count, std::string_view name) {
  const auto before = [](std::string_view a, std::string_view b) { return a < b; };
  return std::binary_search(sorted, sorted + count, name, before);
}

}  // namespace

bool defines(std::string_view name) { return among(sortedNames, sortedNamesCount, name); }

bool x11Defines(std::string_view name) { return among(sortedX11Names, sortedX11NamesCount, name); }

bool read(std::string_view header) {
  // GTK's X11 header the build reads apart, with X11's.
  if (header == "gtk/gtkx.h") return true;
  // Matches whole path parts only: "tk.h" fails against "/usr/include/gtk/gtk.h" because 'g', not
  // '/', stands before it. The size test comes first so that the subtractions cannot wrap.
  const auto endsWith = [&](std::string_view file) {
    return file.size() > header.size() && file.substr(file.size() - header.size()) == header &&
           file[file.size() - header.size() - 1] == '/';
  };
  // Sorting by full path does not help find an ending, hence the linear scan.
  return !header.empty() && std::any_of(sortedHeaderFiles, sortedHeaderFiles + sortedHeaderFilesCount, endsWith);
}

bool declaresFunction(std::string_view name) { return among(sortedCalledNames, sortedCalledNamesCount, name); }

// True for an empty list.
bool readAll(const std::vector<std::string>& headers) {
  return std::all_of(headers.begin(), headers.end(), [](const std::string& header) { return read(header); });
}

}  // namespace LumoGen::HeaderMacros
