// The run of a handler the program connected through the binding to a
// notebook's "switch-page" or "page-added" (PageTellings.cpp).
#pragma once

#include <gtk/gtk.h>

#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

// Made first in the handler's marshaller, with the notebook and the page
// GLib hands every handler of the emission. It puts a run of the notebook
// on the thread's stack for the handler's run, whatever started the
// emission (a call of the program's, the user's click on a tab, a page
// added by a drag): GTK goes on with the notebook once the handlers have
// returned, and a "switch-page" handler run before GTK's own switch (not
// one connected after it) has GTK go on with the page as well. A call
// from the handler's code, or from a main loop it turns, that destroys or
// takes out what GTK goes on with is then refused. The library connects
// nothing: GLib answers the program as in C.
class PageTold {
 public:
  PageTold(::GtkNotebook* notebook, ::GtkWidget* page, RunKind signal) noexcept;
  PageTold(const PageTold&) = delete;
  PageTold& operator=(const PageTold&) = delete;

 private:
  RunningCall run_;
};

}  // namespace Lumo::Gtk::Guards
