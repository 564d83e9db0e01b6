// What the library reads of GTK's private records, learned from the
// program's own widgets as GTK holds them.
//
// The library needs two things GTK has no getter for: a widget's parent,
// read at every look at a held view, where GTK's getter would check the
// widget's type each time; and which words of a tree view's record hold
// the data a caller gave with a function, where a row reference of the
// caller's may be. Neither is learned from an object made for it: one made
// inside a program's call emits "add", "parent-set", "notify", "destroy"
// and the like to the program's emission hooks, and is an object the
// program never made. The parent's word is found on the first widget the
// library asks GTK the parent of while it has one, and checked against
// every later answer of GTK's getter; a function's data is told by the
// word GTK keeps beside it, the function's address.

#include "PrivateWords.hpp"

#include <link.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace Lumo::Gtk {

namespace detail {
constinit std::ptrdiff_t parentWord = parentWordUnlearned;
GtkWidget* parentAsked(GtkWidget* widget) noexcept { return gtk_widget_get_parent(widget); }
}  // namespace detail

namespace {

// GtkWidget's private record, in words: GLib puts it just before the
// instance, at the offset fixed as the class was made (a widget exists).
std::size_t widgetRecordWords() noexcept {
  const gint offset = g_type_class_get_instance_private_offset(g_type_class_peek(gtk_widget_get_type()));
  return offset < 0 ? static_cast<std::size_t>(-offset) / sizeof(void*) : 0;
}

// The one word that points to the parent in the widget's record and, in the
// parent's, to the parent's own parent (or to none, as GTK's getter says):
// a word that points to the parent for another reason is not also the
// parent's parent. Found nowhere or more than once, GTK's getter is asked
// until another widget shows it.
void learnParentWord(GtkWidget* widget, GtkWidget* parent) noexcept {
  const auto* own = reinterpret_cast<void* const*>(widget->priv);
  const auto* parents = reinterpret_cast<void* const*>(parent->priv);
  GtkWidget* const grandparent = gtk_widget_get_parent(parent);
  const std::size_t words = widgetRecordWords();
  std::ptrdiff_t found = detail::parentWordUnlearned;
  std::size_t matches = 0;
  for (std::size_t word = 0; word < words; ++word) {
    if (own[word] == parent && parents[word] == grandparent) {
      found = static_cast<std::ptrdiff_t>(word);
      ++matches;
    }
  }
  if (matches == 1) detail::parentWord = found;
}

// The executable segments of the loaded objects, sorted, and the counts of
// objects loaded and unloaded as they were read: read again only where a
// word outside them is asked of after a load or an unload.
struct CodeSegments {
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> spans;
  unsigned long long loads = 0;
  bool read = false;
};

CodeSegments& codeSegments() {
  static auto& segments = *new CodeSegments;  // read from a release at the program's exit too
  return segments;
}

unsigned long long loadsNow() noexcept {
  unsigned long long loads = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* counted) {
        *static_cast<unsigned long long*>(counted) = info->dlpi_adds + info->dlpi_subs;
        return 1;  // the counts are the same in every object's record
      },
      &loads);
  return loads;
}

void readCodeSegments(CodeSegments& segments) {
  segments.spans.clear();
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* read) {
        auto& into = *static_cast<CodeSegments*>(read);
        into.loads = info->dlpi_adds + info->dlpi_subs;
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& header = info->dlpi_phdr[i];
          if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0) continue;
          const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
          into.spans.emplace_back(start, start + header.p_memsz);
        }
        return 0;
      },
      &segments);
  std::sort(segments.spans.begin(), segments.spans.end());
  segments.read = true;
}

bool withinSpans(const CodeSegments& segments, std::uintptr_t address) noexcept {
  const auto after = std::upper_bound(segments.spans.begin(), segments.spans.end(),
                                      std::pair{address, UINTPTR_MAX});
  return after != segments.spans.begin() && address < std::prev(after)->second;
}

// Whether `word` is the address of code of a loaded object: a function's.
bool pointsIntoCode(const void* word) noexcept {
  if (word == nullptr) return false;
  CodeSegments& segments = codeSegments();
  const auto address = reinterpret_cast<std::uintptr_t>(word);
  if (!segments.read) readCodeSegments(segments);
  if (withinSpans(segments, address)) return true;
  if (loadsNow() == segments.loads) return false;
  readCodeSegments(segments);
  return withinSpans(segments, address);
}

// The search position function's data lies after the search's own
// function, data and release, the search position function just before
// them: the place of its data, found on the program's view by the two
// functions GTK's getters give (GTK's own while no caller gave one), or
// none where they do not lie so.
constexpr std::size_t noPlace = SIZE_MAX;

std::size_t searchPositionData(::GObject* view, const void* const* record, std::size_t words) noexcept {
  auto* const treeView = reinterpret_cast<GtkTreeView*>(view);
  const auto position = reinterpret_cast<const void*>(gtk_tree_view_get_search_position_func(treeView));
  const auto equal = reinterpret_cast<const void*>(gtk_tree_view_get_search_equal_func(treeView));
  if (position == nullptr || equal == nullptr) return noPlace;
  std::size_t found = noPlace;
  for (std::size_t word = 0; word + 4 < words; ++word) {
    if (record[word] != position || record[word + 1] != equal) continue;
    if (found != noPlace) return noPlace;  // twice: not told apart
    found = word + 4;
  }
  return found;
}

}  // namespace

void noteParent(::GObject* object, GtkWidget* parent) noexcept {
  auto* widget = reinterpret_cast<GtkWidget*>(object);
  const std::ptrdiff_t word = detail::parentWord;
  if (word >= 0) {
    if (reinterpret_cast<void* const*>(widget->priv)[word] != parent) detail::parentWord = detail::parentWordUnknown;
    return;
  }
  if (word == detail::parentWordUnlearned && parent != nullptr) learnParentWord(widget, parent);
}

bool holdsCallersData(::GObject* view, const void* const* record, std::size_t words, std::size_t place) noexcept {
  if (place == 0 || place >= words) return false;
  // A word before it found to hold no function's address, as it held then.
  constexpr std::size_t remembered = 256;
  static constinit std::array<const void*, remembered> notCode{};
  const void* before = record[place - 1];
  const bool knownNotCode = place < remembered && before != nullptr && notCode[place] == before;
  if (!knownNotCode) {
    if (pointsIntoCode(before)) return true;
    if (place < remembered) notCode[place] = before;
  }
  // The search position's data follows no function of its own.
  static constinit std::size_t positionData = 0;  // its place plus one, once found
  if (positionData == 0) {
    const std::size_t found = searchPositionData(view, record, words);
    if (found == noPlace) return false;
    positionData = found + 1;
  }
  return place + 1 == positionData;
}

}  // namespace Lumo::Gtk
