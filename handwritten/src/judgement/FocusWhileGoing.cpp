// A focus given to a widget of a window GTK is destroying. GTK clears the
// window's focus as its dispose begins, then hides, unmaps and unrealizes
// it, emits "destroy" and only then takes its children out and destroys
// them. A focus given in any of those runs makes the widget the window's
// focus again; GTK frees the widget with the window's children and the
// window reads it at its last dispose. Once a child is out of the window,
// a focus given to a widget under it is no longer the window's, and GTK
// takes it.
//
// GTK marks the window itself only for its "destroy" handlers
// (gtk_widget_in_destruction). Before them, the one sign is the library's
// own call of gtk_widget_destroy, recorded here on its frame; a window
// destroyed by C, by its last reference or by GTK's own work shows nothing
// before "destroy", and a focus given there is taken as C takes it.

#include <gtk/gtk.h>

#include <string>

#include "FrameRecords.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// A destruction through the library under way on this thread.
struct Destruction {
  const GtkWidget* widget;
};
using Destroying = OnFrame<Destruction>;

}  // namespace

bool Runs::destroyedThroughLibrary(const GtkWidget* widget) {
  return Destroying::any([widget](const Destruction& destruction) { return destruction.widget == widget; });
}

namespace {

// The window GTK is destroying that `widget` is in, or nullptr.
GtkWidget* goingWindow(GtkWidget* widget) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  if (!GTK_IS_WINDOW(top)) return nullptr;
  return gtk_widget_in_destruction(top) || Runs::destroyedThroughLibrary(top) ? top : nullptr;
}

[[noreturn]] void refuse(std::string_view operation) {
  throw Lumo::Base::Error(std::string(operation),
                          "gives the focus to a widget of a window GTK is destroying: the window would keep as its "
                          "focus a widget GTK frees with it; give the focus before the destruction, or not at all");
}

}  // namespace

void widgetDestroy(GtkWidget* widget) {
  if (!leavingWatched) [[unlikely]] watchLeaving();
  const Destroying destroying{widget};
  gtk_widget_destroy(widget);
}

void Runs::forgetDestructionsLeft() noexcept {
  // Their records lie in frames that never return.
  Destroying::forgetAll();
}

void refuseFocusInWindowGoing(std::string_view operation, GtkWidget* widget) {
  if (widget == nullptr || !gtk_widget_is_sensitive(widget) || !gtk_widget_get_can_focus(widget)) return;
  if (goingWindow(widget) != nullptr) refuse(operation);
}

void refuseWindowFocusWhileGoing(std::string_view operation, GtkWindow* window, GtkWidget* focus) {
  if (window == nullptr || focus == nullptr || !gtk_widget_get_visible(GTK_WIDGET(window))) return;
  if (goingWindow(focus) == GTK_WIDGET(window)) refuse(operation);
}

void refuseEditFocusWhileGoing(std::string_view operation, GtkTreeView* view, GtkTreePath* path,
                               GtkTreeViewColumn* column, bool startEditing) {
  if (view == nullptr || !startEditing || !gtk_widget_get_realized(GTK_WIDGET(view))) return;
  if (goingWindow(GTK_WIDGET(view)) != nullptr && Runs::startsEdit(view, path, column)) refuse(operation);
}

}  // namespace Lumo::Gtk::Guards
