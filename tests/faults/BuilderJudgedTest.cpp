// What a builder's handler connected by builderConnectSignals calls inside
// a store's row signal, a combo box's "changed" or a tree selection's
// "changed" is judged as in the same handler connected through the
// library: a change a listener of the store that has yet to hear breaks on
// is refused, any other taken. C's behaviour of each case is that of the
// same program in C, the builder's signals connected by GTK's
// gtk_builder_connect_signals, under valgrind.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// The object of the description whose signal runs the builder's handler:
// the list store, the tree store, a combo box or a tree view's selection
// over the list store.
enum class Emitter { List, Tree, Combo, Selection };

// The store's listener the case turns on: an icon view of the list store,
// a filter of the tree store shown in a tree view, or a tree view of the
// tree store; in the description before the handler's object (it has the
// store before builderConnectSignals), or made by the program after it.
enum class Listener { Icons, Filter, TreeView };

constexpr int storeRows = 8;

const char* textColumn = R"(<child><object class="GtkTreeViewColumn">
      <child><object class="GtkCellRendererText" id="text"/><attributes><attribute name="text">0</attribute></attributes></child></object></child>)";

std::string listenerElement(Listener listener) {
  switch (listener) {
    case Listener::Icons:
      return R"(<object class="GtkIconView" id="listening"><property name="model">list</property>
    <property name="text-column">0</property></object>)";
    case Listener::Filter:
      return R"(<object class="GtkTreeModelFilter" id="filter"><property name="child-model">tree</property></object>
  <object class="GtkTreeView" id="listening"><property name="model">filter</property>)" +
             std::string(textColumn) + "</object>";
    case Listener::TreeView:
      return R"(<object class="GtkTreeView" id="listening"><property name="model">tree</property>)" +
             std::string(textColumn) + "</object>";
  }
  return {};
}

std::string described(Emitter emitter, const std::string& signal, const std::string& flags, Listener listener,
                      bool listenerFirst) {
  const std::string handler = "<signal name=\"" + signal + "\" handler=\"onChange\" " + flags + "/>";
  const auto on = [&](Emitter e) { return e == emitter ? handler : std::string(); };
  std::string emitting;
  if (emitter == Emitter::Combo) {
    emitting = R"(<object class="GtkComboBox" id="emitting"><property name="model">list</property>)" + handler +
               "</object>";
  } else if (emitter == Emitter::Selection) {
    emitting = R"(<object class="GtkTreeView" id="emitting"><property name="model">list</property>
    <child internal-child="selection"><object class="GtkTreeSelection" id="selection">)" +
               handler + "</object></child></object>";
  }
  return R"(<interface>
  <object class="GtkListStore" id="list"><columns><column type="gchararray"/></columns>)" +
         on(Emitter::List) + R"(</object>
  <object class="GtkTreeStore" id="tree"><columns><column type="gchararray"/></columns>)" +
         on(Emitter::Tree) + "</object>\n  " + (listenerFirst ? listenerElement(listener) : std::string()) + "\n  " +
         emitting + "\n</interface>";
}

// The listener made by the program once the builder's signals are
// connected, as the description would make it.
GtkWidget* listenerMade(Listener listener, GtkBuilder* builder) {
  if (listener == Listener::Icons) {
    GtkWidget* icons = gtk_icon_view_new_with_model(GTK_TREE_MODEL(gtk_builder_get_object(builder, "list")));
    gtk_icon_view_set_text_column(GTK_ICON_VIEW(icons), 0);
    return icons;
  }
  GtkTreeModel* tree = GTK_TREE_MODEL(gtk_builder_get_object(builder, "tree"));
  GtkTreeModel* shown = listener == Listener::Filter ? gtk_tree_model_filter_new(tree, nullptr) : tree;
  GtkWidget* view = gtk_tree_view_new_with_model(shown);
  if (shown != tree) g_object_unref(shown);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "text", gtk_cell_renderer_text_new(), "text",
                                              0, nullptr);
  return view;
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// The program's change the signal tells, through the library.
enum class Change { RemoveFirst, SetFirst, FirstChild };
// The builder's handler's one call, through the library.
enum class Call { MoveLastBeforeFirst, RemoveFirst };

struct Case {
  const char* what;
  Emitter emitter;
  const char* signal;
  Listener listener;
  Change change;
  Call call;
  // Whether C broke with the listener made after builderConnectSignals,
  // for a handler connected without "after" (one connected with "after" to
  // a store's signal runs once its listeners have heard; a combo box's or a
  // selection's own signal is emitted as they hear). With the listener in
  // the description before, C is clean.
  bool brokeInC;
};

// The case through the library: what the handler's call was refused as.
Names run(const Case& c, const std::string& flags, bool listenerFirst) {
  const Gtk::Builder builder =
      Gtk::builderNewFromString(described(c.emitter, c.signal, flags, c.listener, listenerFirst), -1);
  GtkBuilder* cBuilder = GTK_BUILDER(cOf(builder));
  const auto list = lb::unsafeCastTo<Gtk::ListStore>(*Gtk::builderGetObject(builder, "list"));
  const auto tree = lb::unsafeCastTo<Gtk::TreeStore>(*Gtk::builderGetObject(builder, "tree"));
  for (int i = 0; i < storeRows; ++i) {
    gtk_list_store_insert_with_values(GTK_LIST_STORE(cOf(list)), nullptr, -1, 0, "row", -1);
    gtk_tree_store_insert_with_values(GTK_TREE_STORE(cOf(tree)), nullptr, nullptr, -1, 0, "row", -1);
  }
  OnceRefusing handler;
  bool armed = false;
  Gtk::builderAddCallbackSymbol(builder, "onChange", [&] {
    if (!armed) return;
    handler([&] {
      if (c.call == Call::MoveLastBeforeFirst) {
        Gtk::listStoreMoveBefore(list, std::get<1>(Gtk::treeModelIterNthChild(list, std::nullopt, storeRows - 2)),
                                 std::get<1>(Gtk::treeModelGetIterFirst(list)));
      } else {
        Gtk::treeStoreRemove(tree, std::get<1>(Gtk::treeModelGetIterFirst(tree)));
      }
    });
  });
  int data = 0;
  Gtk::builderConnectSignals(builder, &data);
  GtkWidget* listening =
      listenerFirst ? GTK_WIDGET(gtk_builder_get_object(cBuilder, "listening")) : listenerMade(c.listener, cBuilder);
  // The combo box's active row and the selection's selected row are the
  // first, which the change removes.
  auto* emitting = reinterpret_cast<GtkWidget*>(gtk_builder_get_object(cBuilder, "emitting"));
  if (c.emitter == Emitter::Combo) gtk_combo_box_set_active(GTK_COMBO_BOX(emitting), 0);
  if (c.emitter == Emitter::Selection) {
    GtkTreePath* first = gtk_tree_path_new_first();
    gtk_tree_selection_select_path(gtk_tree_view_get_selection(GTK_TREE_VIEW(emitting)), first);
    gtk_tree_path_free(first);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  for (GtkWidget* widget : {listening, emitting}) {
    if (widget != nullptr) gtk_container_add(GTK_CONTAINER(box), widget);
  }
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_show_all(window);
  turn();
  armed = true;
  switch (c.change) {
    case Change::RemoveFirst: Gtk::listStoreRemove(list, std::get<1>(Gtk::treeModelGetIterFirst(list))); break;
    case Change::SetFirst:
      Gtk::treeStoreSetValue(tree, std::get<1>(Gtk::treeModelGetIterFirst(tree)), 0,
                             lb::toGValue(std::string("changed")));
      break;
    case Change::FirstChild:
      Gtk::treeStoreInsertWithValues(tree, std::get<1>(Gtk::treeModelGetIterFirst(tree)), -1, {0},
                                     {lb::toGValue(std::string("child"))});
      break;
  }
  armed = false;
  turn();
  // The stores used on, as a program goes on.
  Gtk::listStoreRemove(list, std::get<1>(Gtk::treeModelGetIterFirst(list)));
  Gtk::treeStoreRemove(tree, std::get<1>(Gtk::treeModelGetIterFirst(tree)));
  turn();
  Gtk::listStoreClear(list);
  Gtk::treeStoreClear(tree);
  turn();
  gtk_widget_destroy(window);
  turn();
  EXPECT_TRUE(handler.ran);
  return handler.refused;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"the last row moved first inside the first row's \"row-deleted\", before an icon view (C: an invalid read "
       "and GTK's abort, \"List item does not match its index\")",
       Emitter::List, "row-deleted", Listener::Icons, Change::RemoveFirst, Call::MoveLastBeforeFirst, true},
      {"the changed first row removed from \"row-changed\", before a filter shown in a tree view (C: an invalid "
       "read)",
       Emitter::Tree, "row-changed", Listener::Filter, Change::SetFirst, Call::RemoveFirst, true},
      {"the first row, given its first child, removed from \"row-has-child-toggled\", before a tree view (C: an "
       "invalid read)",
       Emitter::Tree, "row-has-child-toggled", Listener::TreeView, Change::FirstChild, Call::RemoveFirst, true},
      {"the last row moved first from a combo box's \"changed\" as its active row goes, before an icon view (C: an "
       "invalid read and GTK's abort)",
       Emitter::Combo, "changed", Listener::Icons, Change::RemoveFirst, Call::MoveLastBeforeFirst, true},
      {"the last row moved first from a selection's \"changed\" as its selected row goes, before an icon view (C: "
       "an invalid read and GTK's abort)",
       Emitter::Selection, "changed", Listener::Icons, Change::RemoveFirst, Call::MoveLastBeforeFirst, true},
  };
  return all;
}

const char* operationOf(Call call) {
  return call == Call::MoveLastBeforeFirst ? "listStoreMoveBefore" : "treeStoreRemove";
}

}  // namespace

// With each of the description's flags, where C breaks: refused. A
// handler of a store's signal connected with "after" runs once the
// listener has heard, and C is clean: taken.
TEST(BuilderJudged, AChangeBeforeAListenerThatHasNotHeardIsRefusedAsThroughTheLibrary) {
  for (const Case& c : cases()) {
    for (const char* flags : {"", "swapped=\"yes\"", "object=\"list\"", "object=\"list\" swapped=\"yes\"",
                              "after=\"yes\""}) {
      SCOPED_TRACE(std::string(c.what) + " " + flags);
      const bool after = std::string(flags).find("after") != std::string::npos;
      const bool storesSignal = c.emitter == Emitter::List || c.emitter == Emitter::Tree;
      const bool breaks = c.brokeInC && !(after && storesSignal);
      EXPECT_EQ(run(c, flags, false), breaks ? Names{operationOf(c.call)} : Names{});
    }
  }
}

// The same listener in the description before the handler's object has
// the store before the handler is connected: it has heard, and C is clean.
TEST(BuilderJudged, AChangeOnceTheListenerHasHeardIsTaken) {
  for (const Case& c : cases()) {
    for (const char* flags : {"", "swapped=\"yes\"", "object=\"list\""}) {
      SCOPED_TRACE(std::string(c.what) + ", the listener first " + flags);
      EXPECT_EQ(run(c, flags, true), Names{});
    }
  }
}
