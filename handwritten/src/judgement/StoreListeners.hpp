// The judgements of a change made inside each of a store's row signals,
// beside the rule they share of who has heard (StoreListeners.cpp): a
// store's insertion (InsertionListeners.cpp), its removal
// (RemovalListeners.cpp), and a row it tells changed or gaining or losing
// children (ToldRowListeners.cpp).
#pragma once

#include <glib-object.h>

#include <string_view>

#include "Lumo/Gtk/Guards.hpp"

#pragma GCC visibility push(hidden)

namespace Lumo::Gtk::Guards::Changes {

// The store's insertion under way whose "row-inserted" runs the program's
// code now, if any.
const RunningCall* insertionOn(::GObject* store);

// The judgement of a change made inside the store's insertion's
// "row-inserted": false where no handler of the binding runs there now
// (nothing judged).
bool refuseBeforeInsertionHeard(std::string_view operation, ::GObject* store, StoreChange change, const void* row,
                                const void* other, int position);

// The judgement of a change made inside a removal's "row-deleted".
void refuseBeforeRemovalHeard(std::string_view operation, ::GObject* store, StoreChange change, const void* row,
                              const void* other, int position);

// The judgement of a change made inside a store's "row-changed" or
// "row-has-child-toggled".
void refuseBeforeRowHeard(std::string_view operation, ::GObject* store, StoreChange change, const void* row);

}  // namespace Lumo::Gtk::Guards::Changes

#pragma GCC visibility pop
