// The run of a handler the program connected through the binding to a
// store's "row-changed" or "row-has-child-toggled" (StoreListeners.cpp).
#pragma once

#include <gtk/gtk.h>

#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

// Made first in the handler's marshaller, with the model and the row GTK
// tells every handler of the emission (GLib's one iterator, GTK's
// listeners' too). For a GTK store it puts a run of the store on the
// thread's stack for the handler's run, holding that row: a change of the
// store from the handler's code is then judged by which of the store's
// listeners have yet to be told of the row, and whether they read it once
// told. The library connects nothing: GLib answers the program as in C.
class RowTold {
 public:
  RowTold(::GtkTreeModel* model, const ::GtkTreeIter* row, RunKind signal) noexcept;
  RowTold(const RowTold&) = delete;
  RowTold& operator=(const RowTold&) = delete;

 private:
  RunningCall run_;
};

}  // namespace Lumo::Gtk::Guards
