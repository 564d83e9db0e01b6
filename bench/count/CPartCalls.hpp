// The rows of plain-calls that count what a C part of a program does with
// widgets the binding never meets (CPartCalls.cpp): the same C calls in a
// program that has used the binding (form binding) and in one that never
// has (form c), so that the extra is what the binding's presence costs.
//
//   c-part-expand-N       one folder of a tree view (not shown)
//                         expanded and collapsed again, beside N folders
//                         expanded (one call: the expansion and the
//                         collapse)
//   c-part-expand-all-N   all the view's N folders expanded, then all
//                         collapsed (one call: a folder; CALLS a multiple
//                         of N)
//   c-part-panel          a panel of a shown window hidden and shown again
//   c-part-show-hide      a realized window of labels hidden, then shown
//                         with all inside it
//   c-part-labels         a label made into a box of a shown window, shown
//                         (and so mapped), hidden and taken out again
//   c-part-builder        a window GtkBuilder makes of a short description,
//                         destroyed
//   c-part-builder-expand-N  as c-part-expand-N, while the program's own
//                         view and store elsewhere have a builder's handler
//                         of each signal that tells a row, connected by GTK
//                         (form c) or by the binding
//   c-part-notify-KIND    a C part's tree-view, icon-view or combo-box in
//                         a shown window told of a change of a property
//                         of its own with nothing on "notify"
//                         (g_object_notify)
//   c-part-walk-KIND-N    one of N views of KIND (tree-view, icon-view,
//                         combo-box) of a C part's in a shown window, in
//                         turn, its children walked, internal ones included
//                         (gtk_container_forall, as GTK's drawing and its
//                         tellings of changes walk them)
//   c-part-style-KIND-N   the same, its style reset (gtk_widget_reset_style,
//                         which GTK passes down by that walk)
//   c-part-walk-loose-KIND-N, c-part-style-loose-KIND-N  the same of N
//                         views in a box of no window, never shown
//   c-part-headers-visible  a C part's shown tree view's headers hidden or
//                         shown again (one call: one of the two, in turn)
//   c-part-sensitive      the same view made insensitive or sensitive
//   c-part-sensitive-loose  the same of a view in a box of no window, never
//                         shown
//   c-part-first-push     a C part's status bar, one of 2,000 the fixture
//                         makes, given its first message (CALLS at most
//                         2,000)
//   ROW-unjudged          any of the rows above with the binding used for a
//                         label alone (C: the label alone), no store judged
//   own-view-headers-visible  the program's own tree view (made through
//                         the binding) in a shown window, its headers
//                         hidden or shown again through the binding, in
//                         turn (C: the same in C), beside the judged store
#pragma once

#include <string_view>

// Runs `row` in C's form or the binding's, `calls` times; false for a row
// it does not know.
bool runCPartRow(std::string_view row, bool c, long calls);
