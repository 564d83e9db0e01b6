// The run of a builder's handler of a store's "rows-reordered"
// (BuilderSignals.cpp), judged by ReorderListeners.cpp.
#pragma once

#include <gtk/gtk.h>

#include "Lumo/Gtk/Guards.hpp"

#pragma GCC visibility push(hidden)

namespace Lumo::Gtk::Guards {

// Made as the handler's function is called, with what GLib hands every
// handler of the emission: the level reordered (its parent's path and
// iterator) and the new order, whose length GTK does not tell: it is the
// count of the level's rows as the handler starts, read then. A GTK store's
// run is put on the thread's stack for the handler's run, so that a change
// of the store from the handler's code is judged by which listeners have
// yet to hear of the reordering. The library connects nothing: GLib answers
// the program as in C.
class ReorderTold {
 public:
  ReorderTold(::GObject* model, const GtkTreePath* level, const GtkTreeIter* parent, const gint* order) noexcept;
  ~ReorderTold();
  ReorderTold(const ReorderTold&) = delete;
  ReorderTold& operator=(const ReorderTold&) = delete;

  const RunningCall& run() const { return run_; }
  const GtkTreePath* level() const { return level_; }
  const gint* order() const { return order_; }
  int count() const { return count_; }
  // Whether GLib hands the handlers an iterator of the level's parent: a
  // tree store's sort tells its top level so too, under its own root.
  bool toldParent() const { return toldParent_; }
  const ReorderTold* outer() const { return outer_; }

 private:
  RunningCall run_;
  const GtkTreePath* level_;
  const gint* order_;
  int count_;
  bool toldParent_;
  const ReorderTold* outer_;
};

// The innermost such run on this thread, or nullptr.
const ReorderTold* innermostReorderTold() noexcept;

}  // namespace Lumo::Gtk::Guards

#pragma GCC visibility pop
