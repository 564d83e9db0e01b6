#include <glib-object.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// What a running object holds: the innermost mark of its running calls.
GQuark runningMark() {
  static const GQuark mark = g_quark_from_static_string("lumo-gtk-running");
  return mark;
}

RunningCall::Mark* innermost(::GObject* object) {
  return static_cast<RunningCall::Mark*>(g_object_get_qdata(object, runningMark()));
}

// The model a view walks with its own rows: a tree view's or an icon view's.
::GObject* shownModel(::GObject* receiver) {
  if (GTK_IS_TREE_VIEW(receiver)) return G_OBJECT(gtk_tree_view_get_model(GTK_TREE_VIEW(receiver)));
  if (GTK_IS_ICON_VIEW(receiver)) return G_OBJECT(gtk_icon_view_get_model(GTK_ICON_VIEW(receiver)));
  return nullptr;
}

// An object the program drops inside the run (a view's model it replaces)
// takes its marks with it.
void forget(gpointer data, ::GObject*) { static_cast<RunningCall::Mark*>(data)->object = nullptr; }

// A mark takes no reference: what the program's code counts inside the run
// stays GTK's and its own.
void place(RunningCall::Mark& mark, const RunningCall* call, ::GObject* object) {
  mark.call = call;
  mark.object = object;
  mark.outer = innermost(object);
  g_object_weak_ref(object, forget, &mark);
  g_object_set_qdata(object, runningMark(), &mark);
}

void lift(RunningCall::Mark& mark) {
  if (mark.object == nullptr) return;
  g_object_weak_unref(mark.object, forget, &mark);
  g_object_set_qdata(mark.object, runningMark(), mark.outer);
}

}  // namespace

void refuseInsideRuns(std::string_view operation, ::GObject* object, std::initializer_list<const char*> runs) {
  if (object == nullptr) return;
  for (const RunningCall::Mark* running = innermost(object); running != nullptr; running = running->outer) {
    for (const char* refused : runs) {
      if (std::strcmp(refused, running->call->cIdentifier_) != 0) continue;
      const char* where = running->call->receiver_.object == object ? " runs on the same receiver"
                                                                     : " runs on a view that shows it";
      throw Lumo::Base::Error(std::string(operation), "called while " + std::string(running->call->operation_) +
                                                          where + ": GTK would walk what it frees");
    }
  }
}

RunningCall::RunningCall(std::string_view operation, const char* cIdentifier, ::GObject* receiver,
                         std::initializer_list<const char*> refusedInside)
    : operation_(operation), cIdentifier_(cIdentifier) {
  if (receiver == nullptr) return;
  refuseInsideRuns(operation, receiver, refusedInside);
  place(receiver_, this, receiver);
  if (::GObject* model = shownModel(receiver)) place(model_, this, model);
}

RunningCall::~RunningCall() {
  // The innermost first: the model's mark was placed last.
  lift(model_);
  lift(receiver_);
}

}  // namespace Lumo::Gtk::Guards
