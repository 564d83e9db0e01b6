// A sheet whose store is sorted: a tree view of twenty text columns over a
// list or a tree store, unsorted, sorted by a column or by the column's sort
// function, on the column edited or on another; the edit of the first row's
// first cell started by treeViewSetCursorOnCell and ended by the editor's
// activate (as Enter), and the "edited" handler writing the cell, before or
// after it starts another edit (treeViewSetCursorOnCell, editing or not) of
// the next column, of the same column, or of another row. A sorted store
// emits "row-changed" for a written row before it places it again, and moves
// it where the sort reads the edited column: the view cancels the edit of
// the row changed under its cursor, the ended one or the new one, and its
// cursor follows the row moved. Each case holds what GTK did in C with the
// same program under valgrind: every one clean, each taken, and the view left
// as C left it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "BatchedCases.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "UserInput.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// How the store is sorted: by which column, the edited one or another, and
// by GTK's own compare of the column's values or by a function of the
// program's.
enum class Order { Unsorted, OtherByColumn, OtherByFunction, EditedByColumn, EditedByFunction };
enum class Next { NextColumn, SameColumn, OtherRow };
enum class Model { List, Tree };

struct Case {
  Model model;
  Order order;
  Next next;
  bool editing;
  bool writeAfter;
};

std::string nameOf(const Case& c) {
  static const char* const orders[] = {"unsorted", "sorted by another column", "sorted by another column's function",
                                       "sorted by the edited column", "sorted by the edited column's function"};
  static const char* const nexts[] = {"the next column", "the same column", "another row"};
  return std::string(c.model == Model::List ? "a list store " : "a tree store ") + orders[static_cast<int>(c.order)] +
         ", \"edited\" writing the cell " + (c.writeAfter ? "after" : "before") + " starting " +
         nexts[static_cast<int>(c.next)] + "'s edit with editing " + (c.editing ? "true" : "false");
}

constexpr int columns = 20;
constexpr int edited = 0;
constexpr int otherSorted = 3;

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

class Sheet {
 public:
  explicit Sheet(const Case& c) : c_(c) {
    const std::vector<GType> types(columns, G_TYPE_STRING);
    if (c.model == Model::List) list_.emplace(Gtk::listStoreNew(types));
    else tree_.emplace(Gtk::treeStoreNew(types));
    const int sorted = sortedColumn();
    // The column sorted by tells the rows apart; every other cell is the same.
    for (int row = 0; row < 5; ++row) {
      std::vector<int> all;
      std::vector<lb::GValue> values;
      for (int column = 0; column < columns; ++column) {
        all.push_back(column);
        values.push_back(lb::toGValue(column == sorted ? std::to_string(row) : std::string("1")));
      }
      if (list_) Gtk::listStoreInsertWithValuesv(*list_, -1, all, values);
      else Gtk::treeStoreInsertWithValues(*tree_, std::nullopt, -1, all, values);
    }
    const Gtk::TreeSortable sortable = list_ ? Gtk::TreeSortable(*list_) : Gtk::TreeSortable(*tree_);
    if (c.order == Order::OtherByFunction || c.order == Order::EditedByFunction) {
      Gtk::treeSortableSetSortFunc(sortable, sorted,
                                   [sorted](const Gtk::TreeModel& model, const Gtk::TreeIter& a, const Gtk::TreeIter& b) {
                                     return lb::fromGValue<std::string>(Gtk::treeModelGetValue(model, a, sorted))
                                         .compare(lb::fromGValue<std::string>(Gtk::treeModelGetValue(model, b, sorted)));
                                   });
    }
    if (c.order != Order::Unsorted) Gtk::treeSortableSetSortColumnId(sortable, sorted, Gtk::SortTypeAscending);
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 300, 300);
    view_.emplace(Gtk::treeViewNewWithModel(model()));
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(cOf(*view_)));
    for (int column = 0; column < columns; ++column) addColumn(column);
  }
  ~Sheet() {
    gtk_widget_destroy(window_);
    turn();
  }
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  // What the library refused ("-": nothing), then where the cursor stands
  // (row:column) and whether a cell is being edited, as the user's Enter
  // has been handled.
  std::string run() {
    gtk_widget_show_all(window_);
    focusIn(window_);
    turn();
    GtkTreeView* view = GTK_TREE_VIEW(cOf(*view_));
    gtk_widget_grab_focus(GTK_WIDGET(view));
    Gtk::treeViewSetCursorOnCell(*view_, Gtk::treePathNewFirst(), *Gtk::treeViewGetColumn(*view_, edited), std::nullopt,
                                 true);
    turn();
    GtkWidget* editor = editorOf(view);
    if (editor == nullptr) return "no edit started";
    gtk_widget_activate(editor);
    turn();
    GtkTreePath* cursor = nullptr;
    GtkTreeViewColumn* focused = nullptr;
    gtk_tree_view_get_cursor(view, &cursor, &focused);
    gchar* at = cursor != nullptr ? gtk_tree_path_to_string(cursor) : g_strdup("none");
    GList* all = gtk_tree_view_get_columns(view);
    const std::string state = std::string(at) + ":" + std::to_string(g_list_index(all, focused)) +
                              (editorOf(view) != nullptr ? " editing" : " not editing");
    g_list_free(all);
    g_free(at);
    gtk_tree_path_free(cursor);
    return refused_ + " " + state;
  }

 private:
  int sortedColumn() const {
    return c_.order == Order::EditedByColumn || c_.order == Order::EditedByFunction ? edited : otherSorted;
  }
  Gtk::TreeModel model() const { return list_ ? Gtk::TreeModel(*list_) : Gtk::TreeModel(*tree_); }

  // The editor is the view's only kind of child.
  static GtkWidget* editorOf(GtkTreeView* view) {
    GtkWidget* editor = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(view));
    if (children != nullptr) editor = GTK_WIDGET(children->data);
    g_list_free(children);
    return editor;
  }

  void addColumn(int column) {
    const Gtk::CellRendererText cell = Gtk::cellRendererTextNew();
    g_object_set(cOf(cell), "editable", TRUE, nullptr);
    Gtk::onCellRendererTextEdited(cell, [this, column](const std::string& path, const std::string&) {
      if (!handled_) {
        handled_ = true;
        startAnother(path, column);
      }
    });
    const Gtk::TreeViewColumn shown = Gtk::treeViewColumnNew();
    Gtk::treeViewColumnPackStart(shown, cell, true);
    Gtk::treeViewColumnAddAttribute(shown, cell, "text", column);
    Gtk::treeViewAppendColumn(*view_, shown);
  }

  void write(const std::string& path, int column) {
    const auto [found, row] = Gtk::treeModelGetIterFromString(model(), path);
    if (!found) return;
    const lb::GValue seven = lb::toGValue(std::string("7"));
    if (list_) Gtk::listStoreSet(*list_, row, {column}, {seven});
    else Gtk::treeStoreSet(*tree_, row, {column}, {seven});
  }

  void startAnother(const std::string& path, int column) {
    if (!c_.writeAfter) write(path, column);
    const Gtk::TreePath at = c_.next == Next::OtherRow ? Gtk::treePathNewFromString("3") : Gtk::treePathNewFromString(path);
    const Gtk::TreeViewColumn focus = *Gtk::treeViewGetColumn(*view_, c_.next == Next::SameColumn ? column : column + 1);
    try {
      Gtk::treeViewSetCursorOnCell(*view_, at, focus, std::nullopt, c_.editing);
    } catch (const lb::Error& e) {
      refused_ = e.operation();
    }
    if (c_.writeAfter) write(path, column);
  }

  Case c_;
  std::optional<Gtk::ListStore> list_;
  std::optional<Gtk::TreeStore> tree_;
  GtkWidget* window_ = nullptr;
  std::optional<Gtk::TreeView> view_;
  bool handled_ = false;
  std::string refused_ = "-";
};

// A row of the table: for one order and one edit started, where C left the
// cursor and whether it edited, for the start with editing and the write
// before, with editing and the write after, without editing and the write
// before, without editing and the write after; a list store and a tree
// store alike.
struct Row {
  Order order;
  Next next;
  const char* inC[4];
};

}  // namespace

// A write before the start cancels the ended edit, which the view still
// holds, and the new one starts; a write after it cancels the new edit where
// it is of the row written, and moves the cursor with the row where the sort
// reads the edited column. C is clean in every case: none is refused.
TEST(SheetEdits, AnEditStartedFromEditedInASortedStoreIsTakenAsGtkTakesIt) {
  using enum Order;
  using enum Next;
  const std::vector<Row> rows = {
      {Unsorted, NextColumn, {"0:1 editing", "0:1 not editing", "0:1 not editing", "0:1 not editing"}},
      {Unsorted, SameColumn, {"0:0 editing", "0:0 not editing", "0:0 not editing", "0:0 not editing"}},
      {Unsorted, OtherRow, {"3:1 editing", "3:1 editing", "3:1 not editing", "3:1 not editing"}},
      {OtherByColumn, NextColumn, {"0:1 editing", "0:1 not editing", "0:1 not editing", "0:1 not editing"}},
      {OtherByColumn, SameColumn, {"0:0 editing", "0:0 not editing", "0:0 not editing", "0:0 not editing"}},
      {OtherByColumn, OtherRow, {"3:1 editing", "3:1 editing", "3:1 not editing", "3:1 not editing"}},
      {OtherByFunction, NextColumn, {"0:1 editing", "0:1 not editing", "0:1 not editing", "0:1 not editing"}},
      {OtherByFunction, SameColumn, {"0:0 editing", "0:0 not editing", "0:0 not editing", "0:0 not editing"}},
      {OtherByFunction, OtherRow, {"3:1 editing", "3:1 editing", "3:1 not editing", "3:1 not editing"}},
      {EditedByColumn, NextColumn, {"0:1 editing", "4:1 not editing", "0:1 not editing", "4:1 not editing"}},
      {EditedByColumn, SameColumn, {"0:0 editing", "4:0 not editing", "0:0 not editing", "4:0 not editing"}},
      {EditedByColumn, OtherRow, {"3:1 editing", "2:1 not editing", "3:1 not editing", "2:1 not editing"}},
      {EditedByFunction, NextColumn, {"0:1 editing", "4:1 not editing", "0:1 not editing", "4:1 not editing"}},
      {EditedByFunction, SameColumn, {"0:0 editing", "4:0 not editing", "0:0 not editing", "4:0 not editing"}},
      {EditedByFunction, OtherRow, {"3:1 editing", "2:1 not editing", "3:1 not editing", "2:1 not editing"}},
  };
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Model model : {Model::List, Model::Tree}) {
    for (const Row& row : rows) {
      for (int i = 0; i < 4; ++i) {
        cases.push_back({model, row.order, row.next, i < 2, i % 2 == 1});
        expected.push_back(std::string("- ") + row.inC[i]);
      }
    }
  }
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return Sheet(c).run(); }, nameOf);
}
