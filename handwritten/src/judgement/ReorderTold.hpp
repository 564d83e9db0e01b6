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
// count of the level's rows as the handler starts, read then for a GTK
// store. It is a run of the store on the thread's stack for the handler's
// run, of its own kind, so that a change of the store from the handler's
// code is judged by which listeners have yet to hear of the reordering;
// every run of that kind is one of these, and what it holds is found from
// the run. The library connects nothing: GLib answers the program as in C.
class ReorderTold : public RunningCall {
 public:
  ReorderTold(::GObject* model, const GtkTreePath* level, const GtkTreeIter* parent, const gint* order) noexcept;
  ReorderTold(const ReorderTold&) = delete;
  ReorderTold& operator=(const ReorderTold&) = delete;

  // The one a run of the kind is (nullptr for a run of another kind).
  static const ReorderTold* of(const RunningCall* run) noexcept;

  const GtkTreePath* level() const { return level_; }
  const gint* order() const { return order_; }
  int count() const { return count_; }
  // Whether GLib hands the handlers an iterator of the level's parent: a
  // tree store's sort tells its top level so too, under its own root.
  bool toldParent() const { return toldParent_; }

 private:
  const GtkTreePath* level_;
  const gint* order_;
  int count_;
  bool toldParent_;
};

}  // namespace Lumo::Gtk::Guards

#pragma GCC visibility pop
