// The search for GTK's listeners of a store (ListenerSearch.cpp).
#pragma once

#include <glib-object.h>

#include <vector>

namespace Lumo::Gtk::Guards::Listeners {

// Everything that may listen to a store, each held by whoever holds it: the
// widgets of every window, the views the binding made or gave a model
// wherever they are, and the filters and sort models those show, down to
// the store. Which of them listens is the caller's to ask.
std::vector<::GObject*> candidates();

// The filters and sort models the binding made that are not among `shown`
// (what `candidates` found): listeners of their child model that no view
// shows, whose rows (built or not, as the program walked them) the library
// cannot tell.
std::vector<::GObject*> unshownModels(const std::vector<::GObject*>& shown);

// Whether `model` is a filter or a sort model the binding made (GTK's own,
// an entry completion's filter among them, are not).
bool madeByLibrary(::GObject* model);

}  // namespace Lumo::Gtk::Guards::Listeners
