// What the text and entry tests share: a buffer filled in one line, the text
// between two iterators, and the check that calls fail naming their operation.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../faults/Wrapped.hpp"
#include "../support/NamedCalls.hpp"
#include "Lumo/Gtk.hpp"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace Text {

// While it lives, blocks allocated are no leaks to LeakSanitizer: for a GTK
// call that leaks the same from C (the tags of markup, the tables of a rich
// text parse), whose stack the fast unwinder cannot name.
class GtkLeaksIgnored {
 public:
#ifdef __SANITIZE_ADDRESS__
  GtkLeaksIgnored() { __lsan_disable(); }
  ~GtkLeaksIgnored() { __lsan_enable(); }
#else
  GtkLeaksIgnored() = default;
#endif
  GtkLeaksIgnored(const GtkLeaksIgnored&) = delete;
  GtkLeaksIgnored& operator=(const GtkLeaksIgnored&) = delete;
};

inline Lumo::Gtk::TextBuffer bufferWith(std::string_view text) {
  const Lumo::Gtk::TextBuffer buffer = Lumo::Gtk::textBufferNew(std::nullopt);
  Lumo::Gtk::textBufferSetText(buffer, text, -1);
  return buffer;
}

inline std::string allText(const Lumo::Gtk::TextBuffer& buffer) {
  const auto [start, end] = Lumo::Gtk::textBufferGetBounds(buffer);
  return Lumo::Gtk::textBufferGetText(buffer, start, end, true);
}

// The shared table of calls that must fail naming their operation.
using ::expectEachFails;
using ::NamedCalls;

}  // namespace Text
