#include "Frames.hpp"

#include <set>
#include <sstream>

namespace LumoGen::Frames {

namespace {

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Reads that emit on a fresh instance, found by the census of frameless
// operations: GTK makes what they read on first use and announces it.
const std::set<std::string>& emittingReads() {
  static const std::set<std::string> reads = {
      // The entry's buffer, made and notified on first use.
      "gtk_entry_get_max_length",
      "gtk_entry_get_text_length",
      // The item's label, made and added as its child.
      "gtk_menu_item_get_use_underline",
  };
  return reads;
}

std::set<std::string>& applied() {
  static std::set<std::string> identifiers;
  return identifiers;
}

}  // namespace

bool onlyReads(const Callable& callable) {
  const std::string& name = callable.name;
  const bool reads = startsWith(name, "get_") || startsWith(name, "is_") || startsWith(name, "has_");
  return reads && emittingReads().count(callable.cIdentifier) == 0;
}

void recordFrameless(const std::string& cIdentifier) { applied().insert(cIdentifier); }

std::string appliedTable() {
  std::ostringstream out;
  for (const std::string& identifier : applied()) out << identifier << "\n";
  return out.str();
}

}  // namespace LumoGen::Frames
