// Arguments GTK cannot take are refused before GTK sees them, with the
// runtime's error naming the operation; results GTK gives on failure reach
// the caller as failures or absent values; and the class records hold the
// methods they should and no more.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Lumo/Gtk/Labels.hpp"
#include "Wrapped.hpp"
#include "../support/ForwardingModel.hpp"

namespace Gtk = Lumo::Gtk;
namespace Gdk = Lumo::Gdk;
namespace lb = Lumo::Base;

namespace {

struct Refused {
  std::string operation;
  std::function<void()> call;
};

// Runs each call, which must fail with Error naming its operation.
void expectRefused(const std::vector<Refused>& cases) {
  for (const Refused& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.operation << ": accepted";
    } catch (const lb::Error& e) {
      EXPECT_EQ(e.operation(), c.operation);
    }
  }
}

Gdk::Color black() {
  const GdkColor color{};
  return lb::newBoxed<Gdk::Color>(&color);
}

template <class... Infos>
std::vector<std::string> labelsOf(lb::TypeList<Infos...>) {
  return {std::string(Infos::label)...};
}

}  // namespace

// Each of these makes GTK crash or GLib abort the process.
TEST(RefusalsTest, CrashingArgumentsAreRefused) {
  const Gtk::Entry entry = Gtk::entryNew();
  gtk_entry_set_text(cOf(entry), "abcdef");
  const Gtk::IconSet icons = Gtk::iconFactoryLookupDefault("gtk-ok");
  const Gtk::Label label = Gtk::labelNew("x");
  // An empty icon name crashes only once the widget is a drag source.
  gtk_drag_source_set(GTK_WIDGET(cOf(label)), GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY);
  expectRefused({
      {"editableGetChars", [&] { Gtk::editableGetChars(entry, 3, 1); }},
      {"editableGetChars", [&] { Gtk::editableGetChars(entry, 9, 2); }},
      {"iconSetRenderIcon",
       [&] {
         Gtk::iconSetRenderIcon(icons, std::nullopt, Gtk::TextDirectionLtr, Gtk::StateTypeNormal, GTK_ICON_SIZE_BUTTON,
                                std::nullopt, std::nullopt);
       }},
      {"iconSetRenderIcon",
       [&] {
         Gtk::iconSetRenderIcon(icons, std::nullopt, Gtk::TextDirectionLtr, Gtk::StateTypeNormal, GTK_ICON_SIZE_BUTTON,
                                std::nullopt, "button");
       }},
      {"widgetModifyCursor", [&] { Gtk::widgetModifyCursor(label, std::nullopt, black()); }},
      {"widgetModifyCursor", [&] { Gtk::widgetModifyCursor(label, black(), std::nullopt); }},
      {"widgetDragSourceSetIconName", [&] { Gtk::widgetDragSourceSetIconName(label, ""); }},
  });
  // The same operations with arguments GTK takes.
  EXPECT_EQ(Gtk::editableGetChars(entry, 2, -1), "cdef");
  EXPECT_EQ(Gtk::editableGetChars(entry, 2, 2), "");
  const auto pixbuf = Gtk::iconSetRenderIcon(icons, std::nullopt, Gtk::TextDirectionLtr, Gtk::StateTypeNormal,
                                             GTK_ICON_SIZE_BUTTON, label, std::nullopt);
  EXPECT_GT(gdk_pixbuf_get_width(cOf(pixbuf)), 0);
  Gtk::widgetModifyCursor(label, black(), black());
  Gtk::widgetDragSourceSetIconName(label, "gtk-ok");
}

// GTK follows an iterator's buffer without a check: one the binding made
// zero-filled and nothing has filled is refused by every operation that
// reads it, receiver or argument, while assigning fills it for use.
TEST(RefusalsTest, UnfilledTextIteratorsAreRefused) {
  const Gtk::TextBuffer buffer = Gtk::textBufferNew(std::nullopt);
  Gtk::textBufferSetText(buffer, "hello", -1);
  const Gtk::TextView view = Gtk::textViewNewWithBuffer(buffer);
  const Gtk::TextIter start = Gtk::textBufferGetStartIter(buffer);
  const Gtk::TextIter unfilled = Gtk::newZeroTextIter();
  expectRefused({
      {"textIterGetOffset", [&] { Gtk::textIterGetOffset(unfilled); }},
      {"textIterForwardChar", [&] { Gtk::textIterForwardChar(unfilled); }},
      {"textIterEqual", [&] { Gtk::textIterEqual(start, unfilled); }},
      {"textBufferInsert", [&] { Gtk::textBufferInsert(buffer, unfilled, "x", -1); }},
      {"textBufferGetText", [&] { Gtk::textBufferGetText(buffer, start, unfilled, false); }},
      {"textViewGetIterLocation", [&] { Gtk::textViewGetIterLocation(view, unfilled); }},
  });
  EXPECT_EQ(Gtk::textBufferGetText(buffer, start, Gtk::textBufferGetEndIter(buffer), false), "hello");
  const Gtk::TextIter assigned = Gtk::newZeroTextIter();
  Gtk::textIterAssign(assigned, Gtk::textBufferGetIterAtOffset(buffer, 2));
  EXPECT_EQ(Gtk::textIterGetOffset(assigned), 2);
}

namespace {

// The store setters that take a list of columns and one of values: of a
// list store on its row, and of a tree store on its row.
struct StoreSetter {
  std::string operation;
  std::function<void(const std::vector<std::int32_t>&, const std::vector<Lumo::Base::GValue>&)> call;
};

std::vector<StoreSetter> storeSetters(const Gtk::ListStore& list, const Gtk::TreeIter& listRow,
                                      const Gtk::TreeStore& tree, const Gtk::TreeIter& treeRow) {
  return {
      {"listStoreSet", [=](const auto& columns, const auto& values) { Gtk::listStoreSet(list, listRow, columns, values); }},
      {"listStoreInsertWithValuesv",
       [=](const auto& columns, const auto& values) { Gtk::listStoreInsertWithValuesv(list, -1, columns, values); }},
      {"treeStoreSet", [=](const auto& columns, const auto& values) { Gtk::treeStoreSet(tree, treeRow, columns, values); }},
      {"treeStoreInsertWithValues",
       [=](const auto& columns, const auto& values) {
         Gtk::treeStoreInsertWithValues(tree, std::nullopt, -1, columns, values);
       }},
  };
}

}  // namespace

// Column numbers and values share one count for GTK: lists of different
// lengths are refused before the store changes.
TEST(RefusalsTest, ColumnsAndValuesMustAgreeInLength) {
  const Gtk::ListStore list = Gtk::listStoreNew({G_TYPE_STRING});
  const Gtk::TreeStore tree = Gtk::treeStoreNew({G_TYPE_STRING});
  const Gtk::TreeIter listRow = Gtk::listStoreAppend(list);
  const Gtk::TreeIter treeRow = Gtk::treeStoreAppend(tree, std::nullopt);
  auto value = [] { return lb::toGValue(std::string("text")); };
  const std::vector<std::int32_t> noColumns;
  const std::vector<Lumo::Base::GValue> noValues;
  for (const StoreSetter& c : storeSetters(list, listRow, tree, treeRow)) {
    for (const auto& [columns, values] : {std::pair{std::vector<std::int32_t>{0}, noValues},
                                          std::pair{noColumns, std::vector<Lumo::Base::GValue>{value()}}}) {
      try {
        c.call(columns, values);
        ADD_FAILURE() << c.operation << ": accepted";
      } catch (const lb::Error& e) {
        EXPECT_EQ(e.message(), "Gtk." + c.operation + " : length of 'columns' does not agree with that of 'values'.");
      }
    }
  }
  EXPECT_EQ(Gtk::treeModelIterNChildren(list, std::nullopt), 1);
  EXPECT_EQ(Gtk::treeModelIterNChildren(tree, std::nullopt), 1);
  gchar* text = nullptr;
  gtk_tree_model_get(GTK_TREE_MODEL(cOf(list)), cOf(listRow), 0, &text, -1);
  EXPECT_EQ(text, nullptr);
  // Lists that agree reach GTK.
  Gtk::listStoreSet(list, listRow, {0}, {value()});
  gtk_tree_model_get(GTK_TREE_MODEL(cOf(list)), cOf(listRow), 0, &text, -1);
  EXPECT_STREQ(text, "text");
  g_free(text);
  Gtk::treeStoreInsertWithValues(tree, std::nullopt, -1, noColumns, noValues);
  EXPECT_EQ(Gtk::treeModelIterNChildren(tree, std::nullopt), 2);
}

// A store reads the type of each column it is given from its table without
// a check, and takes one past its table as set: a column the store does not
// have is refused, naming the column, before the store changes.
TEST(RefusalsTest, ColumnsMustBeTheStoresOwn) {
  const Gtk::ListStore list = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_INT});
  const Gtk::TreeStore tree = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_INT});
  const Gtk::TreeIter listRow = Gtk::listStoreAppend(list);
  const Gtk::TreeIter treeRow = Gtk::treeStoreAppend(tree, std::nullopt);
  for (const StoreSetter& c : storeSetters(list, listRow, tree, treeRow)) {
    for (const std::int32_t column : {7, -1, 2}) {
      try {
        c.call({0, column}, {lb::toGValue(std::string("text")), lb::toGValue(std::string("text"))});
        ADD_FAILURE() << c.operation << ": column " << column << " accepted";
      } catch (const lb::Error& e) {
        EXPECT_EQ(e.operation(), c.operation);
        EXPECT_EQ(e.message(), "the model has no column " + std::to_string(column) + " (it has 2)");
      }
    }
    // The store's own columns reach GTK.
    c.call({1}, {lb::toGValue(std::int32_t{5})});
  }
  // The setters of one value, where GTK logs a critical only.
  const std::pair<std::string, std::function<void(std::int32_t)>> single[] = {
      {"listStoreSetValue",
       [&](std::int32_t column) { Gtk::listStoreSetValue(list, listRow, column, lb::toGValue(5)); }},
      {"treeStoreSetValue",
       [&](std::int32_t column) { Gtk::treeStoreSetValue(tree, treeRow, column, lb::toGValue(5)); }},
  };
  for (const auto& [operation, set] : single) {
    for (const std::int32_t column : {7, -1, 2}) {
      try {
        set(column);
        ADD_FAILURE() << operation << ": column " << column << " accepted";
      } catch (const lb::Error& e) {
        EXPECT_EQ(e.operation(), operation);
        EXPECT_EQ(e.message(), "the model has no column " + std::to_string(column) + " (it has 2)");
      }
    }
    set(1);
  }
  EXPECT_EQ(Gtk::treeModelIterNChildren(list, std::nullopt), 2);
  EXPECT_EQ(Gtk::treeModelIterNChildren(tree, std::nullopt), 2);
  gchar* text = nullptr;
  gint number = 0;
  gtk_tree_model_get(GTK_TREE_MODEL(cOf(list)), cOf(listRow), 0, &text, 1, &number, -1);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(number, 5);
  gtk_tree_model_get(GTK_TREE_MODEL(cOf(tree)), cOf(treeRow), 0, &text, 1, &number, -1);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(number, 5);
}

// A store's columns are those it has when the guard first asks (GTK fixes
// them then, as at its first row), however they were set before: by the
// binding, or by the program's own C call. Whatever stores came and went
// before, the guard knows each store's own columns.
TEST(RefusalsTest, ColumnsAreTheStoresOwnHoweverTheyWereSet) {
  auto refusedWith = [](const std::function<void()>& call) -> std::string {
    try {
      call();
    } catch (const lb::Error& e) {
      return e.message();
    }
    return "accepted";
  };
  auto number = [] { return lb::toGValue(std::int32_t{5}); };
  const Gtk::ListStore list = Gtk::listStoreNew({G_TYPE_STRING});
  const GType listTypes[] = {G_TYPE_STRING, G_TYPE_INT, G_TYPE_INT};
  gtk_list_store_set_column_types(cOf(list), 3, const_cast<GType*>(listTypes));
  EXPECT_EQ(refusedWith([&] { Gtk::listStoreInsertWithValuesv(list, -1, {2}, {number()}); }), "accepted");
  EXPECT_EQ(refusedWith([&] { Gtk::listStoreInsertWithValuesv(list, -1, {3}, {number()}); }),
            "the model has no column 3 (it has 3)");

  const Gtk::TreeStore tree = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_INT, G_TYPE_INT});
  Gtk::treeStoreSetColumnTypes(tree, {G_TYPE_STRING});
  EXPECT_EQ(refusedWith([&] { Gtk::treeStoreInsertWithValues(tree, std::nullopt, -1, {1}, {number()}); }),
            "the model has no column 1 (it has 1)");

  // Stores that go, each followed by one with fewer columns, which may be
  // made where the last one was.
  for (int round = 0; round < 20; ++round) {
    {
      const Gtk::ListStore wide = Gtk::listStoreNew({G_TYPE_INT, G_TYPE_INT, G_TYPE_INT});
      Gtk::listStoreInsertWithValuesv(wide, -1, {2}, {number()});
      Gtk::listStoreInsertWithValuesv(wide, -1, {2}, {number()});
    }
    const Gtk::ListStore narrow = Gtk::listStoreNew({G_TYPE_INT});
    Gtk::listStoreInsertWithValuesv(narrow, -1, {0}, {number()});
    EXPECT_EQ(refusedWith([&] { Gtk::listStoreInsertWithValuesv(narrow, -1, {2}, {number()}); }),
              "the model has no column 2 (it has 1)");
  }
}

// A store collates its text columns as UTF-8 when it sorts them, as a tree
// view's search reads them: a text that is not UTF-8 is refused by every
// setter, naming it, and nothing of the call is stored.
TEST(RefusalsTest, StoreTextsMustBeUtf8) {
  const Gtk::ListStore list = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_INT});
  const Gtk::TreeStore tree = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_INT});
  const Gtk::TreeIter listRow = Gtk::listStoreAppend(list);
  const Gtk::TreeIter treeRow = Gtk::treeStoreAppend(tree, std::nullopt);
  auto text = [](const char* t) { return lb::toGValue(std::string(t)); };
  Gtk::listStoreSet(list, listRow, {0}, {text("kept")});
  Gtk::treeStoreSet(tree, treeRow, {0}, {text("kept")});
  std::vector<StoreSetter> setters = storeSetters(list, listRow, tree, treeRow);
  // The single value setters are given the text alone.
  setters.push_back({"listStoreSetValue", [=](const auto& columns, const auto& values) {
                       Gtk::listStoreSetValue(list, listRow, columns.back(), values.back());
                     }});
  setters.push_back({"treeStoreSetValue", [=](const auto& columns, const auto& values) {
                       Gtk::treeStoreSetValue(tree, treeRow, columns.back(), values.back());
                     }});
  for (const StoreSetter& c : setters) {
    for (const char* broken : {"a\xff" "b", "caf\xc3", "\xed\xa0\x80"}) {
      try {
        c.call({1, 0}, {lb::toGValue(std::int32_t{5}), text(broken)});
        ADD_FAILURE() << c.operation << ": accepted";
      } catch (const lb::Error& e) {
        EXPECT_EQ(e.operation(), c.operation);
        EXPECT_EQ(e.message().rfind("the text is not UTF-8", 0), 0u) << e.message();
      }
    }
  }
  EXPECT_EQ(Gtk::treeModelIterNChildren(list, std::nullopt), 1);
  EXPECT_EQ(Gtk::treeModelIterNChildren(tree, std::nullopt), 1);
  for (GtkTreeModel* model : {GTK_TREE_MODEL(cOf(list)), GTK_TREE_MODEL(cOf(tree))}) {
    gchar* kept = nullptr;
    gint number = 0;
    gtk_tree_model_get(model, model == GTK_TREE_MODEL(cOf(list)) ? cOf(listRow) : cOf(treeRow), 0, &kept, 1, &number,
                       -1);
    EXPECT_STREQ(kept, "kept");
    EXPECT_EQ(number, 0);
    g_free(kept);
  }
  // UTF-8 texts, and texts given to other kinds of value, reach the store.
  Gtk::listStoreSetValue(list, listRow, 0, text("caf\xc3\xa9"));
  Gtk::treeStoreSet(tree, treeRow, {1, 0}, {lb::toGValue(std::int32_t{5}), text("\xe2\x82\xac")});
  gchar* stored = nullptr;
  gtk_tree_model_get(GTK_TREE_MODEL(cOf(list)), cOf(listRow), 0, &stored, -1);
  EXPECT_STREQ(stored, "caf\xc3\xa9");
  g_free(stored);
  gtk_tree_model_get(GTK_TREE_MODEL(cOf(tree)), cOf(treeRow), 0, &stored, -1);
  EXPECT_STREQ(stored, "\xe2\x82\xac");
  g_free(stored);
}

// A value its column cannot hold GTK drops with a warning, reporting
// success: every setter refuses it, naming the column, its type and the
// value's, and nothing of the call is stored. What GTK stores (a value of
// the column's type or a subclass, one GLib converts into it) reaches it.
TEST(RefusalsTest, StoreValuesMustBeOnesTheirColumnHolds) {
  const std::vector<GType> types{G_TYPE_INT, G_TYPE_STRING, GTK_TYPE_WIDGET, GTK_TYPE_LABEL};
  const Gtk::ListStore list = Gtk::listStoreNew(types);
  const Gtk::TreeStore tree = Gtk::treeStoreNew(types);
  const Gtk::TreeIter listRow = Gtk::listStoreInsertWithValuesv(list, -1, {1}, {lb::toGValue(std::string("kept"))});
  const Gtk::TreeIter treeRow =
      Gtk::treeStoreInsertWithValues(tree, std::nullopt, -1, {1}, {lb::toGValue(std::string("kept"))});
  const Gtk::Label label = Gtk::labelNew("a");
  auto labelValue = [&] { return lb::toGValue(std::optional<Gtk::Label>(label)); };
  // A value of a wider class than its column: GLib converts only an object
  // of the column's class, and GTK stores NULL for any other.
  const Gtk::Button button = Gtk::buttonNew();
  auto asWidget = [](const Gtk::Widget& widget) { return lb::toGValue(std::optional<Gtk::Widget>(widget)); };
  std::vector<StoreSetter> setters = storeSetters(list, listRow, tree, treeRow);
  setters.push_back({"listStoreSetValue", [=](const auto& columns, const auto& values) {
                       Gtk::listStoreSetValue(list, listRow, columns.back(), values.back());
                     }});
  setters.push_back({"treeStoreSetValue", [=](const auto& columns, const auto& values) {
                       Gtk::treeStoreSetValue(tree, treeRow, columns.back(), values.back());
                     }});
  struct Unstorable {
    std::int32_t column;
    std::function<lb::GValue()> value;
    std::string message;
  };
  const std::vector<Unstorable> unstorable = {
      {0, [] { return lb::toGValue(std::string("twelve")); },
       "column 0 holds gint: a value of gchararray cannot be stored there"},
      {0, labelValue, "column 0 holds gint: a value of GtkLabel cannot be stored there"},
      {2, [] { return lb::toGValue(std::int32_t{3}); },
       "column 2 holds GtkWidget: a value of gint cannot be stored there"},
      {0, [] { return lb::GValue(); }, "column 0 holds gint: an empty GValue cannot be stored there"},
      {3, [&] { return asWidget(button); },
       "column 3 holds GtkLabel: a value of GtkWidget holding a GtkButton cannot be stored there"},
  };
  for (const StoreSetter& c : setters) {
    for (const Unstorable& u : unstorable) {
      try {
        c.call({1, u.column}, {lb::toGValue(std::string("changed")), u.value()});
        ADD_FAILURE() << c.operation << ": " << u.message << ": accepted";
      } catch (const lb::Error& e) {
        EXPECT_EQ(e.operation(), c.operation);
        EXPECT_EQ(e.message(), u.message);
      }
    }
  }
  EXPECT_EQ(Gtk::treeModelIterNChildren(list, std::nullopt), 1);
  EXPECT_EQ(Gtk::treeModelIterNChildren(tree, std::nullopt), 1);
  for (const auto& [model, row] : {std::pair{Gtk::TreeModel(list), listRow}, std::pair{Gtk::TreeModel(tree), treeRow}}) {
    EXPECT_EQ(lb::fromGValue<std::string>(Gtk::treeModelGetValue(model, row, 1)), "kept");
  }

  // A number into the text column and a double into the number GLib
  // converts; a label is a widget.
  for (const StoreSetter& c : setters) {
    c.call({1, 0}, {lb::toGValue(std::int32_t{7}), lb::toGValue(2.75)});
    c.call({2}, {labelValue()});
    c.call({3}, {asWidget(label)});
  }
  for (const auto& [model, row] : {std::pair{Gtk::TreeModel(list), listRow}, std::pair{Gtk::TreeModel(tree), treeRow}}) {
    EXPECT_EQ(lb::fromGValue<std::string>(Gtk::treeModelGetValue(model, row, 1)), "7");
    EXPECT_EQ(lb::fromGValue<std::int32_t>(Gtk::treeModelGetValue(model, row, 0)), 2);
    EXPECT_EQ(lb::fromGValue<std::optional<Gtk::Widget>>(Gtk::treeModelGetValue(model, row, 2)), Gtk::Widget(label));
    EXPECT_EQ(lb::fromGValue<std::optional<Gtk::Label>>(Gtk::treeModelGetValue(model, row, 3)), label);
  }
}

// A model's getters given a column it lacks: GTK logs a critical and answers
// an empty value (or reads before its table, for a negative one). Refused,
// on a store as on a model over it, whose columns may change and are asked
// each time.
TEST(RefusalsTest, ModelColumnsReadMustBeTheModelsOwn) {
  const Gtk::ListStore list = Gtk::listStoreNew({G_TYPE_INT, G_TYPE_STRING});
  Gtk::listStoreInsertWithValuesv(list, -1, {0, 1}, {lb::toGValue(4), lb::toGValue(std::string("a"))});
  const Gtk::TreeModel filter = Gtk::treeModelFilterNew(list, std::nullopt);
  const Gtk::TreeModel sort = Gtk::treeModelSortNewWithModel(list);
  for (const Gtk::TreeModel& model : {Gtk::TreeModel(list), filter, sort}) {
    const Gtk::TreeIter first = std::get<1>(Gtk::treeModelGetIterFirst(model));
    for (const std::int32_t column : {9, 2, -1}) {
      const std::string message = "the model has no column " + std::to_string(column) + " (it has 2)";
      try {
        (void)Gtk::treeModelGetValue(model, first, column);
        ADD_FAILURE() << "treeModelGetValue: column " << column << " read";
      } catch (const lb::Error& e) {
        EXPECT_EQ(e.operation(), "treeModelGetValue");
        EXPECT_EQ(e.message(), message);
      }
      try {
        (void)Gtk::treeModelGetColumnType(model, column);
        ADD_FAILURE() << "treeModelGetColumnType: column " << column << " read";
      } catch (const lb::Error& e) {
        EXPECT_EQ(e.operation(), "treeModelGetColumnType");
        EXPECT_EQ(e.message(), message);
      }
    }
    EXPECT_EQ(lb::fromGValue<std::int32_t>(Gtk::treeModelGetValue(model, first, 0)), 4);
    EXPECT_EQ(lb::fromGValue<std::string>(Gtk::treeModelGetValue(model, first, 1)), "a");
    EXPECT_EQ(Gtk::treeModelGetColumnType(model, 1), G_TYPE_STRING);
  }
}

// A store sorted by its text column and a tree view searching it read only
// the texts stored, each UTF-8 (run under valgrind, they read nothing past
// a text).
TEST(RefusalsTest, SortedAndSearchedStoreTextsAreUtf8) {
  const Gtk::ListStore list = Gtk::listStoreNew({G_TYPE_STRING});
  for (const char* t : {"pear", "fig", "apple", "b\xe2"}) {
    try {
      Gtk::listStoreInsertWithValuesv(list, -1, {0}, {lb::toGValue(std::string(t))});
    } catch (const lb::Error&) {
    }
  }
  EXPECT_EQ(Gtk::treeModelIterNChildren(list, std::nullopt), 3);
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(cOf(list)), 0, GTK_SORT_ASCENDING);
  std::vector<std::string> sorted;
  GtkTreeIter row;
  for (gboolean more = gtk_tree_model_get_iter_first(GTK_TREE_MODEL(cOf(list)), &row); more;
       more = gtk_tree_model_iter_next(GTK_TREE_MODEL(cOf(list)), &row)) {
    gchar* t = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(cOf(list)), &row, 0, &t, -1);
    sorted.emplace_back(t);
    g_free(t);
  }
  EXPECT_EQ(sorted, (std::vector<std::string>{"apple", "fig", "pear"}));

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(cOf(list)));
  GtkWidget* entry = gtk_entry_new();
  gtk_tree_view_append_column(GTK_TREE_VIEW(view), gtk_tree_view_column_new_with_attributes(
                                                       "", gtk_cell_renderer_text_new(), "text", 0, nullptr));
  gtk_container_add(GTK_CONTAINER(box), entry);
  gtk_container_add(GTK_CONTAINER(box), view);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_tree_view_set_search_column(GTK_TREE_VIEW(view), 0);
  gtk_tree_view_set_search_entry(GTK_TREE_VIEW(view), GTK_ENTRY(entry));
  gtk_widget_show_all(window);
  gtk_entry_set_text(GTK_ENTRY(entry), "p");  // the view searches every row for it
  GtkTreePath* cursor = nullptr;
  gtk_tree_view_get_cursor(GTK_TREE_VIEW(view), &cursor, nullptr);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(gtk_tree_path_get_indices(cursor)[0], 2);
  gtk_tree_path_free(cursor);
  gtk_widget_destroy(window);
}

// GTK gives no data for a format the registering buffer does not know.
TEST(FailedResultsTest, SerializingWithAnUnknownFormatFails) {
  const Gtk::TextBuffer buffer = Gtk::textBufferNew(std::nullopt);
  const Gtk::TextBuffer stranger = Gtk::textBufferNew(std::nullopt);
  gtk_text_buffer_set_text(cOf(buffer), "text", -1);
  const Gdk::Atom format = Gtk::textBufferRegisterSerializeTagset(buffer, "lumo");
  const auto start = Gtk::textBufferGetStartIter(buffer);
  const auto end = Gtk::textBufferGetEndIter(buffer);
  EXPECT_FALSE(Gtk::textBufferSerialize(buffer, buffer, format, start, end).empty());
  try {
    Gtk::textBufferSerialize(stranger, buffer, format, start, end);
    ADD_FAILURE() << "no failure";
  } catch (const lb::NullResultError& e) {
    EXPECT_EQ(e.operation(), "textBufferSerialize");
  }
}

// A gradient whose colour GTK cannot resolve answers false, with no pattern.
TEST(FailedResultsTest, UnresolvedGradientGivesNoPattern) {
  const Gtk::StyleProperties properties = Gtk::stylePropertiesNew();
  const Gtk::Gradient unresolved = Gtk::gradientNewLinear(0, 0, 1, 1);
  Gtk::gradientAddColorStop(unresolved, 0, Gtk::symbolicColorNewName("undefined-colour"));
  const auto [resolved, none] = Gtk::gradientResolve(unresolved, properties);
  EXPECT_FALSE(resolved);
  EXPECT_FALSE(none.has_value());

  GdkRGBA red{1, 0, 0, 1};
  const Gtk::Gradient plain = Gtk::gradientNewLinear(0, 0, 1, 1);
  Gtk::gradientAddColorStop(plain, 0, Gtk::symbolicColorNewLiteral(lb::newBoxed<Gdk::RGBA>(&red)));
  const auto [ok, pattern] = Gtk::gradientResolve(plain, properties);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(pattern.has_value());
}

// The class records give finding and installing one property at a time,
// and border-width handling: no list of properties, no bulk installation.
TEST(ClassRecordsTest, ClassLevelMethodsAreTheGivenOnes) {
  EXPECT_EQ(labelsOf(lb::OwnMethods<Gtk::ContainerClass>::type{}),
            (std::vector<std::string>{"findChildProperty", "handleBorderWidth", "installChildProperty"}));
  const std::vector<std::string> widgetClass = labelsOf(lb::OwnMethods<Gtk::WidgetClass>::type{});
  EXPECT_EQ(std::count(widgetClass.begin(), widgetClass.end(), "listStyleProperties"), 0);
  EXPECT_EQ(std::count(widgetClass.begin(), widgetClass.end(), "findStyleProperty"), 1);
}

namespace {

using LumoTest::ForwardingModel;
using LumoTest::forwardingModelType;

// A list store of the program's own class, which keeps GTK's rows.
GType derivedStoreType() {
  static const GType type = g_type_register_static_simple(GTK_TYPE_LIST_STORE, "TestDerivedListStore",
                                                          sizeof(GtkListStoreClass), nullptr, sizeof(GtkListStore),
                                                          nullptr, GTypeFlags(0));
  return type;
}

// A tree view showing `model` in a window, drawn.
GtkWidget* shownIn(GtkTreeModel* model) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = gtk_tree_view_new_with_model(model);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                              nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  while (gtk_events_pending()) gtk_main_iteration();
  return window;
}

}  // namespace

// GTK's stores tell their views of their own changes: the program's own
// telling of a deletion, an insertion or a reordering puts the views out of
// step (GTK then aborts or reads freed rows), and is refused on a list or
// tree store of GTK, a subclass included; a change and a child toggled are
// taken. A model of the program's own tells its views this way, and is taken.
TEST(RefusalsTest, RowSignalsAGtkStoreEmitsItselfAreRefused) {
  const Gtk::ListStore list = Gtk::listStoreNew({G_TYPE_STRING});
  const Gtk::TreeStore tree = Gtk::treeStoreNew({G_TYPE_STRING});
  const Gtk::ListStore derived = lb::wrapObject<Gtk::ListStore>(GTK_LIST_STORE(g_object_new(derivedStoreType(), nullptr)));
  GType types[] = {G_TYPE_STRING};
  gtk_list_store_set_column_types(GTK_LIST_STORE(cOf(derived)), 1, types);
  for (int i = 0; i < 3; ++i) {
    Gtk::listStoreInsertWithValuesv(list, -1, {0}, {lb::toGValue(std::string("row"))});
    Gtk::listStoreInsertWithValuesv(derived, -1, {0}, {lb::toGValue(std::string("row"))});
    Gtk::treeStoreInsertWithValues(tree, std::nullopt, -1, {0}, {lb::toGValue(std::string("row"))});
  }
  for (const Gtk::TreeModel& model : {Gtk::TreeModel(list), Gtk::TreeModel(tree), Gtk::TreeModel(derived)}) {
    GtkWidget* window = shownIn(GTK_TREE_MODEL(cOf(model)));
    const Gtk::TreePath first = Gtk::treePathNewFromString("0");
    const Gtk::TreeIter row = std::get<1>(Gtk::treeModelGetIter(model, first));
    expectRefused({
        {"treeModelRowDeleted", [&] { Gtk::treeModelRowDeleted(model, first); }},
        {"treeModelRowInserted", [&] { Gtk::treeModelRowInserted(model, first, row); }},
        {"treeModelRowsReordered",
         [&] { Gtk::treeModelRowsReordered(model, Gtk::treePathNew(), std::nullopt, {2, 1, 0}); }},
    });
    Gtk::treeModelRowChanged(model, first, row);
    Gtk::treeModelRowHasChildToggled(model, first, row);
    // A deletion of a row the store does not have names none of its views'
    // rows either: they pass it by, as in C.
    Gtk::treeModelRowDeleted(model, Gtk::treePathNewFromString("7"));
    Gtk::treeModelRowDeleted(model, Gtk::treePathNewFromString("1:0:0"));
    // The store goes on as before: a row added and removed, all shown.
    if (GTK_IS_TREE_STORE(cOf(model))) {
      Gtk::treeStoreRemove(tree, Gtk::treeStoreAppend(tree, std::nullopt));
    } else {
      const Gtk::ListStore store = lb::newObject<Gtk::ListStore>(GTK_LIST_STORE(cOf(model)));
      Gtk::listStoreRemove(store, Gtk::listStoreAppend(store));
    }
    while (gtk_events_pending()) gtk_main_iteration();
    EXPECT_EQ(Gtk::treeModelIterNChildren(model, std::nullopt), 3);
    gtk_widget_destroy(window);
  }

  // The program's own model tells its views of the changes it made.
  const Gtk::ListStore rows = Gtk::listStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 3; ++i) Gtk::listStoreInsertWithValuesv(rows, -1, {0}, {lb::toGValue(std::string("row"))});
  auto* forwarding = static_cast<ForwardingModel*>(g_object_new(forwardingModelType(), nullptr));
  forwarding->rows = GTK_LIST_STORE(cOf(rows));
  const Gtk::TreeModel own = lb::wrapObject<Gtk::TreeModel>(GTK_TREE_MODEL(forwarding));
  GtkWidget* window = shownIn(GTK_TREE_MODEL(forwarding));
  const Gtk::TreePath first = Gtk::treePathNewFromString("0");
  Gtk::listStoreRemove(rows, std::get<1>(Gtk::treeModelGetIter(rows, first)));
  Gtk::treeModelRowDeleted(own, first);
  const Gtk::TreeIter added = Gtk::listStoreInsertWithValuesv(rows, 0, {0}, {lb::toGValue(std::string("new"))});
  Gtk::treeModelRowInserted(own, first, added);
  Gtk::listStoreReorder(rows, {2, 1, 0});
  Gtk::treeModelRowsReordered(own, Gtk::treePathNew(), std::nullopt, {2, 1, 0});
  while (gtk_events_pending()) gtk_main_iteration();
  EXPECT_EQ(Gtk::treeModelIterNChildren(own, std::nullopt), 3);
  gtk_widget_destroy(window);

  // A GTK store nothing shows: no view, filter or sort model keeps rows by
  // what it is told, and GTK takes the telling cleanly.
  const Gtk::ListStore alone = Gtk::listStoreNew({G_TYPE_STRING});
  const Gtk::TreeStore treeAlone = Gtk::treeStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 3; ++i) {
    Gtk::listStoreInsertWithValuesv(alone, -1, {0}, {lb::toGValue(std::string("row"))});
    Gtk::treeStoreInsertWithValues(treeAlone, std::nullopt, -1, {0}, {lb::toGValue(std::string("row"))});
  }
  for (const Gtk::TreeModel& model : {Gtk::TreeModel(alone), Gtk::TreeModel(treeAlone)}) {
    const Gtk::TreeIter row = std::get<1>(Gtk::treeModelGetIter(model, first));
    Gtk::treeModelRowDeleted(model, first);
    Gtk::treeModelRowInserted(model, first, row);
    Gtk::treeModelRowsReordered(model, Gtk::treePathNew(), std::nullopt, {2, 1, 0});
    EXPECT_EQ(Gtk::treeModelIterNChildren(model, std::nullopt), 3);
  }
}
