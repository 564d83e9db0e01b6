// The targets of the clipboard and of drag and drop, where GTK takes or
// gives a block of entries with its length.
#pragma once

#include <vector>

namespace Lumo::Gdk { inline namespace Structs { class Atom; } }
namespace Lumo::Gtk { inline namespace Objects { class TextBuffer; } }
namespace Lumo::Gtk { inline namespace Objects { class Widget; } }
namespace Lumo::Gtk { inline namespace Structs { class TargetEntry; } }
namespace Lumo::Gtk { inline namespace Structs { class TargetList; } }

namespace Lumo::Gtk {
inline namespace Functions {

// Whether one of the targets is a URI list.
// gtk_targets_include_uri
bool targetsIncludeUri(const std::vector<Gdk::Atom>& targets);
// Whether one of the targets is a text.
// gtk_targets_include_text
bool targetsIncludeText(const std::vector<Gdk::Atom>& targets);
// Whether one of the targets is a rich text `buffer` can take.
// gtk_targets_include_rich_text
bool targetsIncludeRichText(const std::vector<Gdk::Atom>& targets, const TextBuffer& buffer);
// Whether one of the targets is an image, one GTK can write when `writable`.
// gtk_targets_include_image
bool targetsIncludeImage(const std::vector<Gdk::Atom>& targets, bool writable);
// Adds the targets to those the widget offers for `selection`.
// gtk_selection_add_targets
void selectionAddTargets(const Widget& widget, const Gdk::Atom& selection, const std::vector<TargetEntry>& targets);
// Copies of the list's entries. GTK makes no table of an empty list, which is
// reported as an unexpected NULL.
// gtk_target_table_new_from_list
std::vector<TargetEntry> targetTableNewFromList(const TargetList& list);
// GTK frees the table and every target string in it: it gets a table of its
// own, so the entries stay valid.
// gtk_target_table_free
void targetTableFree(const std::vector<TargetEntry>& targets);

}  // namespace Functions
}  // namespace Lumo::Gtk
