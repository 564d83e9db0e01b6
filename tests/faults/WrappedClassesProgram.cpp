// The classes whose functions the library takes to see a C part's widgets
// come (a tree view shown, mapped or come into a window, which GTK tells its
// class as it walks the view's children), and GtkBox's, whose constructed
// function every status bar's construction calls and which the library
// leaves to GTK, with a module of the program's wrapping the same functions
// before the library's first use of them or after it (the argument:
// views-before | views-after | box-before | box-after | none).
// A C part's tree view put in a window after the first judgement is still
// found listening to the store, and a C part's bar made after the first use
// and pushed on through C still judged by the number GTK gives a push; the
// module sees what it wrapped, takes itself out where its own wrapper still
// stands, and is never called once gone, as without the library. A program
// a run: the first use and the first judgement happen once in a process.
#include <gtk/gtk.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "../support/InsertionLog.hpp"
#include "../support/ProgramChecks.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

using LumoTest::check;
using LumoTest::failures;

// A module that wraps a class's functions and takes its wrappers out again
// where they still stand.
struct Module {
  int calls = 0;
  bool gone = false;
  void called() {
    ++calls;
    check(!gone, "no function of a module that is gone is called");
  }
};

Module viewModule;
void (*foundMap)(GtkWidget*) = nullptr;
void (*foundShow)(GtkWidget*) = nullptr;
void (*foundForall)(GtkContainer*, gboolean, GtkCallback, gpointer) = nullptr;

void moduleMap(GtkWidget* widget) {
  viewModule.called();
  foundMap(widget);
}
void moduleShow(GtkWidget* widget) {
  viewModule.called();
  foundShow(widget);
}
void moduleForall(GtkContainer* container, gboolean internals, GtkCallback callback, gpointer data) {
  viewModule.called();
  foundForall(container, internals, callback, data);
}

GtkWidgetClass* treeViewClass() { return GTK_WIDGET_CLASS(g_type_class_ref(GTK_TYPE_TREE_VIEW)); }

void wrapTreeViews() {
  GtkWidgetClass* klass = treeViewClass();
  foundMap = std::exchange(klass->map, moduleMap);
  foundShow = std::exchange(klass->show, moduleShow);
  foundForall = std::exchange(GTK_CONTAINER_CLASS(klass)->forall, moduleForall);
}

bool unwrapTreeViews() {
  GtkWidgetClass* klass = treeViewClass();
  GtkContainerClass* containerClass = GTK_CONTAINER_CLASS(klass);
  const bool removed = klass->map == moduleMap && klass->show == moduleShow && containerClass->forall == moduleForall;
  if (klass->map == moduleMap) klass->map = foundMap;
  if (klass->show == moduleShow) klass->show = foundShow;
  if (containerClass->forall == moduleForall) containerClass->forall = foundForall;
  viewModule.gone = true;
  return removed;
}

Module boxModule;
void (*foundConstructed)(GObject*) = nullptr;

void moduleConstructed(GObject* object) {
  boxModule.called();
  foundConstructed(object);
}

GObjectClass* boxClass() { return G_OBJECT_CLASS(g_type_class_ref(GTK_TYPE_BOX)); }

void wrapBoxes() { foundConstructed = std::exchange(boxClass()->constructed, moduleConstructed); }

bool unwrapBoxes() {
  GObjectClass* klass = boxClass();
  const bool removed = klass->constructed == moduleConstructed;
  if (removed) klass->constructed = foundConstructed;
  boxModule.gone = true;
  return removed;
}

using Log = LumoTest::InsertionLog;

// A tree view of the store a C part made before the first judgement and
// keeps in no window, put in the log's window after it: an insertion past
// the rows it holds, from the handler it has yet to follow, is refused.
void aViewPutInAWindowIsFound(bool wrapBefore) {
  if (wrapBefore) wrapTreeViews();
  Log log;
  GtkWidget* view = GTK_WIDGET(g_object_ref_sink(gtk_tree_view_new_with_model(log.c())));
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                              nullptr);
  const lb::GValue written = lb::toGValue(std::string("new"));
  check(log.append([&](const Gtk::TreeIter& row) { Gtk::listStoreSetValue(log.store, row, 0, written); }).empty(),
        "the new row written before the view comes is taken");
  if (!wrapBefore) wrapTreeViews();
  GtkWidget* earlier = gtk_tree_view_new_with_model(log.c());
  log.pack(earlier);
  check(viewModule.calls > 0, "the module sees the tree view it wrapped come");
  check(unwrapTreeViews(), "the module takes itself out");
  log.pack(view);
  g_object_unref(view);
  check(log.append([&](const Gtk::TreeIter&) { Gtk::listStoreAppend(log.store); }) ==
            std::vector<std::string>{"listStoreAppend"},
        "an insertion the view put in a window has yet to follow is refused");
}

// A bar a C part makes after the first use, pushed on through C first: the
// library's first push on it refuses the removal of its own message by its
// number from its own handler, and takes an older one's.
void aBarMadeAfterTheFirstUseIsCounted() {
  const Gtk::Statusbar bar = lb::wrapObject<Gtk::Statusbar>(GTK_STATUSBAR(gtk_statusbar_new()));
  auto* made = static_cast<GtkWidget*>(bar.managedPtr().peek());
  const std::uint32_t context = gtk_statusbar_get_context_id(GTK_STATUSBAR(made), "context");
  const std::uint32_t older = gtk_statusbar_push(GTK_STATUSBAR(made), context, "older");
  for (const bool own : {true, false}) {
    std::string refused;
    bool ran = false;
    const lb::SignalHandlerId id = Gtk::onStatusbarTextPushed(bar, [&](auto&&...) {
      if (std::exchange(ran, true)) return;
      try {
        Gtk::statusbarRemove(bar, context, own ? older + 1 : older);
      } catch (const lb::Error& e) {
        refused = e.operation();
      }
    });
    Gtk::statusbarPush(bar, context, "pushed");
    g_signal_handler_disconnect(made, id);
    check(refused == (own ? "statusbarRemove" : ""),
          own ? "the push's own message removed by its number is refused"
              : "an older message removed by its number is taken");
    if (!own) break;
    Gtk::statusbarPop(bar, context);
  }
}

void useTheBinding() { [[maybe_unused]] const Gtk::Label used = Gtk::labelNew("first use"); }

}  // namespace

int main(int argc, char** argv) {
  const std::string_view variant = argc > 1 ? argv[1] : "";
  gtk_init(nullptr, nullptr);
  if (variant == "views-before" || variant == "views-after") {
    aViewPutInAWindowIsFound(variant == "views-before");
  } else if (variant == "box-before" || variant == "box-after") {
    const bool before = variant == "box-before";
    check(g_type_class_peek(GTK_TYPE_STATUSBAR) == nullptr, "no bar is made before");
    if (before) wrapBoxes();
    useTheBinding();
    if (!before) wrapBoxes();
    aBarMadeAfterTheFirstUseIsCounted();
    check(boxModule.calls > 0, "the module sees the boxes it wrapped made");
    // The bar's class, made after the module, copied its function, in C
    // too: no bar is made once it is gone.
    check(unwrapBoxes(), "the module takes itself out");
  } else if (variant == "none") {
    useTheBinding();
    aBarMadeAfterTheFirstUseIsCounted();
  } else {
    std::fprintf(stderr, "usage: wrapped-classes views-before|views-after|box-before|box-after|none\n");
    return 2;
  }
  std::printf("wrapped classes, %s: %d failed checks\n", variant.data(), failures);
  return failures == 0 ? 0 : 1;
}
