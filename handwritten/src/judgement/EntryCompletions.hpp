// What an entry completion's filter shows, as the listeners' judgement asks
// it (EntryCompletions.cpp).
#pragma once

#include <glib-object.h>

#include <vector>

namespace Lumo::Gtk::Guards::Completions {

// Whether `filter` is an entry completion's own, which has matched no key
// yet: its visible function then answers no without reading the row it is
// asked of. The completion is found through the entry the popup of a view
// among `found` (the views over the filter's store) is attached to, or among
// those given a model through the binding (with an entry or without one).
bool unkeyed(::GObject* filter, const std::vector<::GObject*>& found);

// Whether `filter` is an entry completion's own that refilters before it
// reads its rows again (it completes a key when asked, or once keys are
// typed, and so takes in the store's rows as they are then): one that
// completes inline as keys are typed reads them first.
bool refiltersBeforeReading(::GObject* filter, const std::vector<::GObject*>& found);

}  // namespace Lumo::Gtk::Guards::Completions
