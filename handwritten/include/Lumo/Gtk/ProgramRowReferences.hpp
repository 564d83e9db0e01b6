// The row references the program holds through the library. A row reference
// made with a tree view or an icon view as its proxy holds a reference on
// the view, and GTK lists it on the view beside the references the view
// keeps on itself (its cursor, anchor, top row, the row to scroll to). The
// library counts on each view those its wrappers hold, so that the view's
// own are told from them as its last wrapper goes (SelfHeldViews.cpp). A row
// reference over a model alone names no view and costs a type's lookup.
// Part of the guards (Guards.hpp includes it).
#ifndef LUMO_GTK_PROGRAM_ROW_REFERENCES_HPP
#define LUMO_GTK_PROGRAM_ROW_REFERENCES_HPP

typedef struct _GtkTreeRowReference GtkTreeRowReference;

namespace Lumo::Gtk::ProgramRowReferences {

// A wrapper has come to hold `reference` (made, copied or adopted).
void held(GtkTreeRowReference* reference) noexcept;
// A wrapper's release: frees `reference`, and lets its view go as GTK lets
// go of it where the reference was the last from outside the view the
// library waited for.
void release(GtkTreeRowReference* reference) noexcept;
// `reference` handed back to be freed by the caller, or given to GTK.
void handedBack(GtkTreeRowReference* reference) noexcept;

}  // namespace Lumo::Gtk::ProgramRowReferences

#endif  // LUMO_GTK_PROGRAM_ROW_REFERENCES_HPP
