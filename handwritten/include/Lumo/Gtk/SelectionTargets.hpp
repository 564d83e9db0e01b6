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
bool targetsIncludeUri(const std::vector<Gdk::Atom>& targets);
// Whether one of the targets is a text.
bool targetsIncludeText(const std::vector<Gdk::Atom>& targets);
// Whether one of the targets is a rich text `buffer` can take.
bool targetsIncludeRichText(const std::vector<Gdk::Atom>& targets, const TextBuffer& buffer);
// Whether one of the targets is an image, one GTK can write when `writable`.
bool targetsIncludeImage(const std::vector<Gdk::Atom>& targets, bool writable);
// Adds the targets to those the widget offers for `selection`.
void selectionAddTargets(const Widget& widget, const Gdk::Atom& selection, const std::vector<TargetEntry>& targets);
// Copies of the list's entries. GTK makes no table of an empty list, which is
// reported as an unexpected NULL.
std::vector<TargetEntry> targetTableNewFromList(const TargetList& list);
// GTK frees the table and every target string in it: it gets a table of its
// own, so the entries stay valid.
void targetTableFree(const std::vector<TargetEntry>& targets);

}  // namespace Functions
}  // namespace Lumo::Gtk
