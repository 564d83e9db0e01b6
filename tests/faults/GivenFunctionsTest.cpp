// A change made through the library from inside a function of rows the
// program gave GTK to call from its own work: a column's, a cell layout's
// (of a column, an icon view, a combo box) and an inserted column's cell
// data function, a tree view's and a combo box's row separator function, a
// tree view's search-equal function, a selection's select function, a
// sortable's sort and default sort function (under a sort of all rows, and
// under an insertion into the sorted store or a write of the cell it sorts
// by, at the function's first and third calls), a filter's visible function
// (under a refilter and under a row told changed) and a completion's match
// function. Each case holds what GTK does in C with the same program, run
// under valgrind with the change made at the function's call for the third
// row (for a sort, its first or third call): a change C breaks on (a crash, an
// abort, a hang, a read of freed memory) is refused, every other is taken.
// The cases run some tens to a child, which starts GTK on a display
// connection of its own (the censuses' batched runs).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "../support/ShownSized.hpp"
#include "BatchedCases.hpp"
#include "DrawnAtOnce.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

enum class Function {
  ColumnCells,
  ColumnLayoutCells,
  IconCells,
  ComboCells,
  ViewSeparators,
  ComboSeparators,
  SearchEqual,
  Select,
  Sort,
  DefaultSort,
  Visible,
  Match,
  InsertedColumnCells,
  SortOfInsertion,
  VisibleOfChangedRow,
  VisibleOfKeptFilter,
  MatchOfKeptCompletion,
  ColumnCellsOverSortModel,
  SortOfInsertionLater,
  SortOfWrite,
  SortOfWriteLater,
  SortOfHeaderClick,
  ListComboCells,
  ListComboSeparators,
  WrappedComboCells,
  WrappedComboSeparators,
  SortModelSort,
  SortModelDefaultSort,
  SortModelSortOfInsertion,
  SortModelDefaultSortOfInsertion,
  SelectOverSortModel,
};

const char* nameOf(Function function) {
  static const char* const names[] = {"a column's cell data function",
                                      "a column's cell layout data function",
                                      "an icon view's cell layout data function",
                                      "a combo box's cell layout data function",
                                      "a tree view's row separator function",
                                      "a combo box's row separator function",
                                      "a tree view's search-equal function",
                                      "a selection's select function",
                                      "a sort function under a sort of all rows",
                                      "a default sort function under a sort of all rows",
                                      "a filter's visible function under a refilter",
                                      "a completion's match function",
                                      "an inserted column's cell data function",
                                      "a sort function under an insertion into the sorted store",
                                      "a filter's visible function under a row told changed",
                                      "a visible function of a filter the program holds",
                                      "a match function of a completion the program holds",
                                      "a column's cell data function of a view over a sort model",
                                      "a sort function under an insertion into the sorted store, at its third call",
                                      "a sort function under a write of the cell the store sorts by",
                                      "a sort function under a write of the cell the store sorts by, at its third call",
                                      "a sort function under a sort of all rows a view's header click sets off, at its "
                                      "third call",
                                      "a list-looking combo box's cell layout data function",
                                      "a list-looking combo box's row separator function",
                                      "a wrapped combo box's cell layout data function",
                                      "a wrapped combo box's row separator function",
                                      "a sort model's sort function under a sort of all rows",
                                      "a sort model's default sort function under a sort of all rows",
                                      "a sort model's sort function under an insertion into the store below",
                                      "a sort model's default sort function under an insertion into the store below",
                                      "a selection's select function of a view over a sort model"};
  return names[static_cast<int>(function)];
}

// The sorts of one row put in or written: of 60 rows, each compared with
// a few.
bool sortsOneRow(Function f) {
  return f == Function::SortOfInsertion || f == Function::SortOfInsertionLater || f == Function::SortOfWrite ||
         f == Function::SortOfWriteLater;
}
bool sortsModel(Function f) {
  return f == Function::SortModelSort || f == Function::SortModelDefaultSort ||
         f == Function::SortModelSortOfInsertion || f == Function::SortModelDefaultSortOfInsertion;
}
bool sorts(Function f) {
  return f == Function::Sort || f == Function::DefaultSort || f == Function::SortOfHeaderClick || sortsOneRow(f) ||
         sortsModel(f);
}
bool combos(Function f) {
  return f == Function::ComboCells || f == Function::ComboSeparators || f == Function::ListComboCells ||
         f == Function::ListComboSeparators || f == Function::WrappedComboCells || f == Function::WrappedComboSeparators;
}
// A sort model placing a row put into the store below: of 60 rows.
bool placesInSortModel(Function f) {
  return f == Function::SortModelSortOfInsertion || f == Function::SortModelDefaultSortOfInsertion;
}
// The sort function's call the change is made at.
int callOf(Function f) {
  return f == Function::SortOfInsertionLater || f == Function::SortOfWriteLater || f == Function::SortOfHeaderClick ? 3
                                                                                                                      : 1;
}
bool filters(Function f) {
  return f == Function::Visible || f == Function::VisibleOfChangedRow || f == Function::VisibleOfKeptFilter;
}
bool matches(Function f) { return f == Function::Match || f == Function::MatchOfKeptCompletion; }

enum class Change {
  Nothing,
  RemoveRow,
  RemoveOther,
  Clear,
  Swap,
  Move,
  Resort,
  WriteRead,
  WriteOther,
  Insert,
  NewModel,
  Destroy,
  RemoveSecond,
  WriteSecond,
  PrependThenRemoveRow,
  PrependThenRemoveAtPath,
  MovedPathThenRemoveRow,
  MoveThenRemoveRow,
  MoveThenRemoveAtPath
};

const char* nameOf(Change change) {
  static const char* const names[] = {"a read of its cell",
                                      "its row removed",
                                      "another row removed",
                                      "the store cleared",
                                      "the first and last rows swapped",
                                      "the first row moved after the last",
                                      "the store sorted the other way",
                                      "its cell written that a sort or the filter reads",
                                      "its cell written that nothing sorts or filters by",
                                      "a row appended",
                                      "another model given to the view or the completion",
                                      "the view, the combo box or the entry destroyed",
                                      "the second row the sort compares removed",
                                      "the cell of the second row the sort compares written that it reads",
                                      "a row put in first, then its row removed",
                                      "a row put in first, then the row at its path removed",
                                      "the path GTK handed it moved on, then its row removed",
                                      "the first row moved after the last, then its row removed",
                                      "the first row moved after the last, then the row at its path removed"};
  return names[static_cast<int>(change)];
}

struct Case {
  Function function;
  Change change;
  bool tree = false;  // a tree store of top-level rows, or a list store
};

std::string nameOf(const Case& c) {
  return std::string(nameOf(c.function)) + (c.tree ? " of a tree store, " : ", ") + nameOf(c.change);
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// The program: a list store of text rows in two columns, the widget whose
// work calls the function in a window shown, and the change made through
// the library at the function's call for the store's third row (for a
// sort, at its first call).
class Program {
 public:
  explicit Program(const Case& c) : c_(c) {
    if (c.tree) tree_ = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_STRING});
    else list_ = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_STRING});
    const int rows =
        sortsOneRow(c.function) || c.function == Function::SortOfHeaderClick || placesInSortModel(c.function) ? 60 : 6;
    for (int i = 0; i < rows; ++i) {
      const std::string text = "r" + std::to_string(sorts(c.function) ? rows - 1 - i : i);
      insert(text);
    }
    // A store sorted by the column the writes write, where no function of
    // the program's sorts or filters it.
    if (!sorts(c.function) && !filters(c.function) && (c.change == Change::WriteRead || c.change == Change::WriteOther)) {
      Gtk::treeSortableSetSortColumnId(sortable(), 0, Gtk::SortTypeAscending);
    }
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 300, 400);
    build();
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    g_object_add_weak_pointer(G_OBJECT(widget_), reinterpret_cast<gpointer*>(&widget_));
  }
  ~Program() {
    if (window_ != nullptr) gtk_widget_destroy(window_);
    turn();
  }

  // What the library refused ("-": nothing), the store used on as a
  // program goes on.
  std::string run() {
    shown();
    redraw();
    armed_ = true;
    trigger();
    redraw();
    if (filters(c_.function) && widget_ != nullptr) {
      gtk_tree_model_filter_refilter(GTK_TREE_MODEL_FILTER(filter_));
      turn();
    }
    insert("later");
    turn();
    redraw();
    return done_ ? refused_ : "not reached";
  }

 private:
  Gtk::TreeModel model() const { return list_ ? Gtk::TreeModel(*list_) : Gtk::TreeModel(*tree_); }
  Gtk::TreeSortable sortable() const { return list_ ? Gtk::TreeSortable(*list_) : Gtk::TreeSortable(*tree_); }
  GtkTreeModel* cModel() const { return GTK_TREE_MODEL(cOf(model())); }

  Gtk::TreeIter nth(int n) const { return std::get<1>(Gtk::treeModelIterNthChild(model(), std::nullopt, n)); }

  // The store's operations, a list store's or a tree store's.
  void insert(const std::string& text) const {
    if (list_) Gtk::listStoreInsertWithValuesv(*list_, -1, {0}, {lb::toGValue(text)});
    else Gtk::treeStoreInsertWithValues(*tree_, std::nullopt, -1, {0}, {lb::toGValue(text)});
  }
  void prepend(const std::string& text) const {
    if (list_) Gtk::listStoreInsertWithValuesv(*list_, 0, {0}, {lb::toGValue(text)});
    else Gtk::treeStoreInsertWithValues(*tree_, std::nullopt, 0, {0}, {lb::toGValue(text)});
  }
  void remove(const Gtk::TreeIter& row) const {
    if (list_) Gtk::listStoreRemove(*list_, row);
    else Gtk::treeStoreRemove(*tree_, row);
  }
  void setValue(const Gtk::TreeIter& row, int column, const std::string& text) const {
    if (list_) Gtk::listStoreSetValue(*list_, row, column, lb::toGValue(text));
    else Gtk::treeStoreSetValue(*tree_, row, column, lb::toGValue(text));
  }

  // At the function's call for `row` of `model`: a sort model's row is
  // changed as the store under it holds it.
  void at(const Gtk::TreeModel& model, const Gtk::TreeIter& row) {
    if (armed_ && !done_ && GTK_IS_TREE_MODEL_SORT(cOf(model))) {
      const Gtk::TreeModelSort sorted = lb::unsafeCastTo<Gtk::TreeModelSort>(model);
      return at(Gtk::treeModelSortGetModel(sorted), Gtk::treeModelSortConvertIterToChildIter(sorted, row));
    }
    if (!armed_ || done_ || cOf(model) != static_cast<void*>(cModel())) return;
    if (!sorts(c_.function)) {
      const Gtk::TreePath path = Gtk::treeModelGetPath(model, row);
      if (gtk_tree_path_get_indices(static_cast<GtkTreePath*>(cOf(path)))[0] != 2) return;
    } else if (++calls_ != callOf(c_.function)) {
      return;
    }
    done_ = true;
    try {
      change(row);
    } catch (const lb::Error& e) {
      refused_ = e.operation();
    }
  }

  void change(const Gtk::TreeIter& row) {
    const int n = Gtk::treeModelIterNChildren(model(), std::nullopt);
    switch (c_.change) {
      case Change::Nothing: Gtk::treeModelGetValue(model(), row, 0); return;
      case Change::RemoveRow: remove(row); return;
      case Change::RemoveOther: {
        const Gtk::TreeIter first = nth(0);
        remove(cOf(first) != nullptr && static_cast<GtkTreeIter*>(cOf(first))->user_data ==
                                                                   static_cast<GtkTreeIter*>(cOf(row))->user_data
                                         ? nth(n - 1)
                                         : first);
        return;
      }
      case Change::Clear:
        if (list_) Gtk::listStoreClear(*list_);
        else Gtk::treeStoreClear(*tree_);
        return;
      case Change::Swap:
        if (list_) Gtk::listStoreSwap(*list_, nth(0), nth(n - 1));
        else Gtk::treeStoreSwap(*tree_, nth(0), nth(n - 1));
        return;
      case Change::Move:
        if (list_) Gtk::listStoreMoveAfter(*list_, nth(0), nth(n - 1));
        else Gtk::treeStoreMoveAfter(*tree_, nth(0), nth(n - 1));
        return;
      case Change::Resort: Gtk::treeSortableSetSortColumnId(sortable(), 0, Gtk::SortTypeDescending); return;
      case Change::WriteRead: setValue(row, 0, "zz"); return;
      case Change::WriteOther: setValue(row, 1, "cached"); return;
      case Change::Insert: insert("new"); return;
      case Change::NewModel: {
        const Gtk::ListStore other = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_STRING});
        Gtk::listStoreInsertWithValuesv(other, -1, {0}, {lb::toGValue(std::string("o"))});
        if (matches(c_.function)) {
          Gtk::entryCompletionSetModel(wrapped<Gtk::EntryCompletion>(completion_), Gtk::TreeModel(other));
        } else if (GTK_IS_TREE_VIEW(widget_)) {
          Gtk::treeViewSetModel(wrapped<Gtk::TreeView>(widget_), Gtk::TreeModel(other));
        } else if (GTK_IS_ICON_VIEW(widget_)) {
          Gtk::iconViewSetModel(wrapped<Gtk::IconView>(widget_), Gtk::TreeModel(other));
        } else {
          Gtk::comboBoxSetModel(wrapped<Gtk::ComboBox>(widget_), Gtk::TreeModel(other));
        }
        return;
      }
      case Change::Destroy: Gtk::widgetDestroy(wrapped<Gtk::Widget>(widget_)); return;
      case Change::RemoveSecond: remove(*second_); return;
      case Change::WriteSecond: setValue(*second_, 0, "zz"); return;
      // A select function's row, asked by its path: the row's place moved
      // before it is removed, or the path.
      case Change::PrependThenRemoveRow:
        prepend("first");
        remove(row);
        return;
      case Change::PrependThenRemoveAtPath:
        prepend("first");
        remove(nth(2));
        return;
      case Change::MovedPathThenRemoveRow:
        Gtk::treePathNext(*path_);
        remove(row);
        return;
      case Change::MoveThenRemoveRow:
      case Change::MoveThenRemoveAtPath:
        if (list_) Gtk::listStoreMoveAfter(*list_, nth(0), nth(n - 1));
        else Gtk::treeStoreMoveAfter(*tree_, nth(0), nth(n - 1));
        remove(c_.change == Change::MoveThenRemoveRow ? row : nth(2));
        return;
    }
  }

  template <class W>
  static W wrapped(void* object) {
    return lb::wrapObject<W>(static_cast<typename W::CType*>(g_object_ref(object)));
  }

  static GtkWidget* textColumnView(const Gtk::TreeModel& model) {
    const Gtk::TreeView view = Gtk::treeViewNewWithModel(model);
    const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
    const Gtk::CellRenderer text = Gtk::cellRendererTextNew();
    Gtk::treeViewColumnPackStart(column, text, true);
    Gtk::treeViewColumnAddAttribute(column, text, "text", 0);
    Gtk::treeViewAppendColumn(view, column);
    return GTK_WIDGET(g_object_ref(cOf(view)));
  }

  void build() {
    const Gtk::CellRenderer text = Gtk::cellRendererTextNew();
    const auto cells = [this](auto&&, auto&&, const Gtk::TreeModel& m, const Gtk::TreeIter& row) { at(m, row); };
    const auto separators = [this](const Gtk::TreeModel& m, const Gtk::TreeIter& row) {
      at(m, row);
      return false;
    };
    switch (c_.function) {
      case Function::ColumnCells:
      case Function::ColumnLayoutCells:
      case Function::ColumnCellsOverSortModel: {
        const Gtk::TreeView view = c_.function == Function::ColumnCellsOverSortModel
                                       ? Gtk::treeViewNewWithModel(Gtk::treeModelSortNewWithModel(model()))
                                       : Gtk::treeViewNewWithModel(model());
        const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
        Gtk::treeViewColumnPackStart(column, text, true);
        if (c_.function != Function::ColumnLayoutCells) Gtk::treeViewColumnSetCellDataFunc(column, text, cells);
        else Gtk::cellLayoutSetCellDataFunc(column, text, cells);
        Gtk::treeViewAppendColumn(view, column);
        widget_ = GTK_WIDGET(g_object_ref(cOf(view)));
        break;
      }
      case Function::InsertedColumnCells: {
        const Gtk::TreeView view = Gtk::treeViewNewWithModel(model());
        Gtk::treeViewInsertColumnWithDataFunc(view, -1, "", text, cells);
        widget_ = GTK_WIDGET(g_object_ref(cOf(view)));
        break;
      }
      case Function::IconCells: {
        const Gtk::IconView view = Gtk::iconViewNewWithModel(model());
        Gtk::cellLayoutPackStart(view, text, true);
        Gtk::cellLayoutSetCellDataFunc(view, text, cells);
        widget_ = GTK_WIDGET(g_object_ref(cOf(view)));
        break;
      }
      case Function::ComboCells:
      case Function::ComboSeparators:
      case Function::ListComboCells:
      case Function::ListComboSeparators:
      case Function::WrappedComboCells:
      case Function::WrappedComboSeparators: {
        // Given its model once armed: a combo box in a menu's look asks its
        // functions of every row as it builds its menu for a model; one in
        // a list's look shows its rows in a tree view.
        const Gtk::ComboBox box = Gtk::comboBoxNew();
        if (c_.function == Function::ListComboCells || c_.function == Function::ListComboSeparators) {
          GtkCssProvider* look = gtk_css_provider_new();
          gtk_css_provider_load_from_data(look, "combobox { -GtkComboBox-appears-as-list: 1; }", -1, nullptr);
          gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(cOf(box))), GTK_STYLE_PROVIDER(look),
                                         GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
          g_object_unref(look);
        }
        if (c_.function == Function::WrappedComboCells || c_.function == Function::WrappedComboSeparators) {
          Gtk::comboBoxSetWrapWidth(box, 2);
        }
        Gtk::cellLayoutPackStart(box, text, true);
        Gtk::cellLayoutAddAttribute(box, text, "text", 0);
        if (c_.function == Function::ComboCells || c_.function == Function::ListComboCells ||
            c_.function == Function::WrappedComboCells) {
          Gtk::cellLayoutSetCellDataFunc(box, text, cells);
        }
        else Gtk::comboBoxSetRowSeparatorFunc(box, separators);
        widget_ = GTK_WIDGET(g_object_ref(cOf(box)));
        break;
      }
      case Function::ViewSeparators:
        widget_ = textColumnView(model());
        Gtk::treeViewSetRowSeparatorFunc(wrapped<Gtk::TreeView>(widget_), separators);
        break;
      case Function::SearchEqual: {
        widget_ = textColumnView(model());
        const Gtk::TreeView view = wrapped<Gtk::TreeView>(widget_);
        searchEntry_ = GTK_WIDGET(g_object_ref(cOf(Gtk::entryNew())));
        Gtk::treeViewSetSearchEntry(view, wrapped<Gtk::Entry>(searchEntry_));
        Gtk::treeViewSetSearchColumn(view, 0);
        Gtk::treeViewSetSearchEqualFunc(view, [this](const Gtk::TreeModel& m, int, const std::string&,
                                                     const Gtk::TreeIter& row) {
          at(m, row);
          return true;
        });
        break;
      }
      case Function::Select:
      case Function::SelectOverSortModel: {
        widget_ = c_.function == Function::SelectOverSortModel ? textColumnView(Gtk::treeModelSortNewWithModel(model()))
                                                               : textColumnView(model());
        const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(wrapped<Gtk::TreeView>(widget_));
        Gtk::treeSelectionSetMode(selection, Gtk::SelectionModeMultiple);
        Gtk::treeSelectionSetSelectFunction(selection, [this](auto&&, const Gtk::TreeModel& m,
                                                              const Gtk::TreePath& path, bool) {
          path_ = &path;
          if (const auto [found, row] = Gtk::treeModelGetIter(m, path); found) at(m, row);
          return true;
        });
        break;
      }
      case Function::Sort:
      case Function::DefaultSort:
      case Function::SortOfInsertion:
      case Function::SortOfInsertionLater:
      case Function::SortOfWrite:
      case Function::SortOfWriteLater:
      case Function::SortOfHeaderClick: {
        widget_ = textColumnView(model());
        // Its header sorts the store by the first column, through GTK's own
        // call.
        gtk_tree_view_column_set_sort_column_id(gtk_tree_view_get_column(GTK_TREE_VIEW(widget_), 0), 0);
        const auto compare = [this](const Gtk::TreeModel& m, const Gtk::TreeIter& a, const Gtk::TreeIter& b) {
          const std::string x = lb::fromGValue<std::string>(Gtk::treeModelGetValue(m, a, 0));
          const std::string y = lb::fromGValue<std::string>(Gtk::treeModelGetValue(m, b, 0));
          // Kept as the function was first called with it: the change may
          // sort again, calling it inside.
          if (!done_) second_ = b;
          at(m, a);
          return x < y ? -1 : y < x ? 1 : 0;
        };
        if (sortsOneRow(c_.function)) Gtk::treeSortableSetSortColumnId(sortable(), 0, Gtk::SortTypeAscending);
        if (c_.function == Function::DefaultSort) Gtk::treeSortableSetDefaultSortFunc(sortable(), compare);
        else Gtk::treeSortableSetSortFunc(sortable(), 0, compare);
        break;
      }
      case Function::SortModelSort:
      case Function::SortModelDefaultSort:
      case Function::SortModelSortOfInsertion:
      case Function::SortModelDefaultSortOfInsertion: {
        // The view holds the only reference to the sort model, as in C
        // once the program has let go of its own.
        const Gtk::TreeSortable sorted(lb::unsafeCastTo<Gtk::TreeModelSort>(Gtk::treeModelSortNewWithModel(model())));
        widget_ = textColumnView(Gtk::TreeModel(lb::unsafeCastTo<Gtk::TreeModelSort>(sorted)));
        // Never shown, as a filter's view: a view shown keeps references of
        // its own to the rows it shows, and so to the sort model.
        gtk_widget_set_no_show_all(widget_, TRUE);
        sortModel_ = cOf(sorted);
        const auto compare = [this](const Gtk::TreeModel& m, const Gtk::TreeIter& a, const Gtk::TreeIter& b) {
          const std::string x = lb::fromGValue<std::string>(Gtk::treeModelGetValue(m, a, 0));
          const std::string y = lb::fromGValue<std::string>(Gtk::treeModelGetValue(m, b, 0));
          at(m, a);
          return x < y ? -1 : y < x ? 1 : 0;
        };
        if (c_.function == Function::SortModelSortOfInsertion) {
          Gtk::treeSortableSetSortColumnId(sorted, 0, Gtk::SortTypeAscending);
        }
        // A sort model sorts by its default function from the start: it
        // sorts as the function is given, before the run is armed.
        if (c_.function == Function::SortModelDefaultSort || c_.function == Function::SortModelDefaultSortOfInsertion) {
          Gtk::treeSortableSetDefaultSortFunc(sorted, compare);
        } else {
          Gtk::treeSortableSetSortFunc(sorted, 0, compare);
        }
        break;
      }
      case Function::Visible:
      case Function::VisibleOfChangedRow:
      case Function::VisibleOfKeptFilter: {
        // The view holds the only reference to the filter, as in C once
        // the program has let go of its own; or the program keeps one.
        const Gtk::TreeModelFilter filter =
            lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(model(), std::nullopt));
        Gtk::treeModelFilterSetVisibleFunc(filter, [this](const Gtk::TreeModel& m, const Gtk::TreeIter& row) {
          const bool shown = lb::fromGValue<std::optional<std::string>>(Gtk::treeModelGetValue(m, row, 0)) !=
                             std::optional<std::string>("r4");
          at(m, row);
          return shown;
        });
        widget_ = textColumnView(filter);
        // Never shown: a view shown keeps references of its own to the
        // rows it shows, and so to the filter, which it lets go with its
        // model; GLib's count of the filter's references cannot tell
        // those from another holder's, and the library takes the change
        // there, as C does.
        gtk_widget_set_no_show_all(widget_, TRUE);
        filter_ = cOf(filter);
        if (c_.function == Function::VisibleOfKeptFilter) kept_ = Lumo::GObject::Object(filter);
        break;
      }
      case Function::Match:
      case Function::MatchOfKeptCompletion: {
        const Gtk::Entry entry = Gtk::entryNew();
        const Gtk::EntryCompletion completion = Gtk::entryCompletionNew();
        Gtk::entryCompletionSetModel(completion, model());
        Gtk::entryCompletionSetTextColumn(completion, 0);
        Gtk::entryCompletionSetMinimumKeyLength(completion, 0);
        Gtk::entryCompletionSetMatchFunc(completion, [this](const Gtk::EntryCompletion& cc, const std::string&,
                                                            const Gtk::TreeIter& row) {
          at(*Gtk::entryCompletionGetModel(cc), row);
          return true;
        });
        Gtk::entrySetCompletion(entry, completion);
        completion_ = cOf(completion);
        if (c_.function == Function::MatchOfKeptCompletion) kept_ = Lumo::GObject::Object(completion);
        widget_ = GTK_WIDGET(g_object_ref(cOf(entry)));
        break;
      }
    }
    if (searchEntry_ != nullptr) {
      GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
      gtk_container_add(GTK_CONTAINER(box), searchEntry_);
      gtk_container_add(GTK_CONTAINER(box), widget_);
      gtk_container_add(GTK_CONTAINER(window_), box);
      g_object_unref(searchEntry_);
    } else {
      gtk_container_add(GTK_CONTAINER(window_), widget_);
    }
    g_object_unref(widget_);
  }

  // The widget measured and drawn at once (DrawnAtOnce.hpp), then the
  // main loop turned.
  void redraw() {
    if (window_ != nullptr && measureAndDraw(widget_)) turn();
  }

  // The window shown, its widget given its size and laid out, whatever the
  // load (ShownSized.hpp).
  void shown() {
    LumoTest::shownSized(window_, widget_);
    turn();
  }

  // GTK's work that calls the function.
  void trigger() {
    switch (c_.function) {
      case Function::ComboCells:
      case Function::ComboSeparators:
      case Function::ListComboCells:
      case Function::ListComboSeparators:
      case Function::WrappedComboCells:
      case Function::WrappedComboSeparators: {
        const Gtk::ComboBox box = wrapped<Gtk::ComboBox>(widget_);
        Gtk::comboBoxSetModel(box, model());
        if (widget_ != nullptr) Gtk::comboBoxSetActive(box, 2);
        turn();
        redraw();
        return;
      }
      case Function::SearchEqual:
        gtk_entry_set_text(GTK_ENTRY(searchEntry_), "r");
        turn();
        return;
      case Function::Select:
      case Function::SelectOverSortModel: {
        GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(widget_));
        GtkTreePath* path = gtk_tree_path_new_from_indices(2, -1);
        gtk_tree_selection_select_path(selection, path);
        gtk_tree_path_free(path);
        if (!done_ && widget_ != nullptr) gtk_tree_selection_select_all(selection);
        turn();
        return;
      }
      case Function::Sort: Gtk::treeSortableSetSortColumnId(sortable(), 0, Gtk::SortTypeAscending); return;
      case Function::DefaultSort:
        Gtk::treeSortableSetSortColumnId(sortable(), GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID, Gtk::SortTypeAscending);
        return;
      case Function::SortOfInsertion:
      case Function::SortOfInsertionLater:
      case Function::SortModelSortOfInsertion:
      case Function::SortModelDefaultSortOfInsertion:
        insert("r33");
        return;
      case Function::SortOfWrite:
      case Function::SortOfWriteLater:
        setValue(nth(0), 0, "r33");
        return;
      case Function::SortOfHeaderClick:
        gtk_tree_view_column_clicked(gtk_tree_view_get_column(GTK_TREE_VIEW(widget_), 0));
        return;
      case Function::SortModelSort:
      case Function::SortModelDefaultSort: {
        // In C, as a program that holds no wrapper of the sort model; the
        // default order given again the other way: the sort model sorts by
        // its default function already.
        auto* sorted = GTK_TREE_SORTABLE(sortModel_);
        if (c_.function == Function::SortModelSort) gtk_tree_sortable_set_sort_column_id(sorted, 0, GTK_SORT_ASCENDING);
        else gtk_tree_sortable_set_sort_column_id(sorted, GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID, GTK_SORT_DESCENDING);
        return;
      }
      case Function::Visible:
      case Function::VisibleOfKeptFilter:
        gtk_tree_model_filter_refilter(GTK_TREE_MODEL_FILTER(filter_));
        turn();
        return;
      case Function::VisibleOfChangedRow: {
        GtkTreeIter row;
        gtk_tree_model_iter_nth_child(cModel(), &row, nullptr, 2);
        if (list_) gtk_list_store_set(GTK_LIST_STORE(cModel()), &row, 1, "changed", -1);
        else gtk_tree_store_set(GTK_TREE_STORE(cModel()), &row, 1, "changed", -1);
        turn();
        return;
      }
      case Function::Match:
      case Function::MatchOfKeptCompletion:
        gtk_entry_set_text(GTK_ENTRY(widget_), "r");
        gtk_entry_completion_complete(GTK_ENTRY_COMPLETION(completion_));
        turn();
        return;
      default:
        // Every row measured again: a view asks its cells' and separators'
        // functions of each.
        if (GTK_IS_TREE_VIEW(widget_)) gtk_tree_view_columns_autosize(GTK_TREE_VIEW(widget_));
        redraw();
        return;
    }
  }

  Case c_;
  std::optional<Gtk::ListStore> list_;
  std::optional<Gtk::TreeStore> tree_;
  GtkWidget* window_ = nullptr;
  GtkWidget* widget_ = nullptr;
  GtkWidget* searchEntry_ = nullptr;
  void* filter_ = nullptr;
  void* completion_ = nullptr;
  void* sortModel_ = nullptr;
  std::optional<Lumo::GObject::Object> kept_;
  std::optional<Gtk::TreeIter> second_;
  const Gtk::TreePath* path_ = nullptr;  // a select function's, as GTK handed it
  int calls_ = 0;
  bool armed_ = false, done_ = false;
  std::string refused_ = "-";
};

std::string operationOf(const Case& c) {
  const std::string store = c.tree ? "treeStore" : "listStore";
  switch (c.change) {
    case Change::Nothing: return "-";
    case Change::RemoveRow:
    case Change::RemoveOther: return store + "Remove";
    case Change::Clear: return store + "Clear";
    case Change::Swap: return store + "Swap";
    case Change::Move: return store + "MoveAfter";
    case Change::Resort: return "treeSortableSetSortColumnId";
    case Change::WriteRead:
    case Change::WriteOther: return store + "SetValue";
    case Change::Insert: return c.tree ? "treeStoreInsertWithValues" : "listStoreInsertWithValuesv";
    case Change::NewModel:
      if (matches(c.function)) return "entryCompletionSetModel";
      if (c.function == Function::IconCells) return "iconViewSetModel";
      if (combos(c.function)) return "comboBoxSetModel";
      return "treeViewSetModel";
    case Change::Destroy: return "widgetDestroy";
    case Change::RemoveSecond: return store + "Remove";
    case Change::WriteSecond: return store + "SetValue";
    case Change::PrependThenRemoveRow:
    case Change::PrependThenRemoveAtPath:
    case Change::MovedPathThenRemoveRow:
    case Change::MoveThenRemoveRow:
    case Change::MoveThenRemoveAtPath: return store + "Remove";
  }
  return "";
}

// A row of the table: for one function, what C did with each change, in
// the order of Change: 'B' broke, '.' clean, 'c' clean but for GTK's own
// criticals (a change GTK turns away), ' ' not tried; 'R' clean in this
// shape, and refused: a change the library does not tell from one that
// breaks there, or a row C reads on only as the sort function returns one
// way.
struct Row {
  Function function;
  const char* broke;
  bool tree = false;
};

void expectAsC(const std::vector<Row>& rows) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    for (int change = 0; row.broke[change] != '\0'; ++change) {
      if (row.broke[change] == ' ') continue;
      const Case c{row.function, static_cast<Change>(change), row.tree};
      cases.push_back(c);
      const char mark = row.broke[change];
      expected.push_back(mark == 'B' || mark == 'R' ? operationOf(c) : "-");
    }
  }
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return Program(c).run(); },
                              [](const Case& c) { return nameOf(c); });
}

}  // namespace

// The views' cell data functions, separators, search and selection stand
// on their row (over a sort model, the store's row under it): its removal
// breaks GTK, another row's does not; a clear,
// another model or the widget destroyed break the views that go on from
// their rows. An icon view holds its items in the store's order as it
// draws them: a move of rows, a sort or a write its sorted store sorts the
// row anew by break it, where a tree view takes them. A combo box asks its
// model again; building its menu for a new model, it takes every change but
// its destruction. Over a tree store the same, but that an icon view takes
// the store sorted, and a write a sorted tree store sorts the row anew by.
// A selection asks of its row by the path: its removal breaks GTK once a
// row put in first or a move of rows has moved it from that path, or once
// the program has moved GTK's path on; the row at its path then is
// another, whose removal it takes.
TEST(GivenFunctions, AViewsFunctionOfItsRowIsJudgedAsGtkBreaks) {
  using enum Function;
  expectAsC({
      {ColumnCells, ".B.B......BB"},
      {ColumnCellsOverSortModel, ".B.B......BB"},
      {ColumnLayoutCells, ".B.B......BB"},
      {InsertedColumnCells, ".B.B......BB"},
      {IconCells, ".B.BBBBB..BB"},
      {ComboCells, ".B.c......cB"},
      {ViewSeparators, ".B.B......BB"},
      {ComboSeparators, ".ccc......cB"},
      {SearchEqual, ".B.B......BB"},
      {Select, ".B.B......BB  B.BB."},
      {SelectOverSortModel, ".B.B......BB  B.BB."},
      {ColumnCells, ".B.B......BB", true},
      {IconCells, ".B.BBB....BB", true},
      {ViewSeparators, ".B.B......BB", true},
      {Select, ".B.B......BB  B.BB.", true},
  });
}

// A sort of all rows reads every row once its function returns: a removal
// of any row or a clear breaks it, a row put into a list store has it
// compare for ever, and a write of the row a list store is placing aborts
// it; a write of a cell of a row placed, read by the sort or not, is
// taken, as is a sort the other way and the view over the store given
// another model or destroyed (the program holds the store). A tree store's
// sort takes a row put in, with GTK's criticals. Of 60 rows, the sort of one
// row the library's insertion puts in reads the new row and those it
// compares it with next: a list store's first compares the row before the
// new one (whose removal it takes) and then reads the one after, and then
// each row down its sequence's tree (whose removal breaks it), and takes a
// row put in there, where beside its neighbours the new row, in the store
// and untold, has a row put in after it told past the rows the views hold
// (an append breaks them; one sorted before it, taken by C, is refused:
// 'R'); a tree
// store's, the rows beside the new one and then each row of the level with
// the one before it, which it links the new row after should it stop there
// (taken by C as it goes on, refused: 'R'). A tree store's new row taken
// out of its level, or the new row or one beside it as they are compared,
// breaks the sort when written where the write moves it (one that leaves
// it in its place, taken by C, is refused: 'R'). The sort of one row the
// library's write sorts again reads the row throughout. A list store's
// first checks it against its neighbours, taking the removal of any other
// row, a row put in and any write; placing it, it breaks on any removal
// and a row put in, and takes a write of the row. A tree store's breaks on
// the row written, in its place or taken out of its level, and on the
// removal of its neighbours; placing it, on the removal of the row it
// compares and of the row before that one, which it links the row after
// should it stop there (taken by C as it goes on, refused: 'R'). A view's
// header clicked sorts all rows through GTK's own call, judged as the
// library's.
TEST(GivenFunctions, ASortFunctionIsJudgedAsGtkBreaks) {
  using enum Function;
  expectAsC({
      {Sort, ".BBBcc...B..BB"},
      {DefaultSort, ".BBBcc...B.."},
      {SortOfInsertion, ".ccBcccccRccBc"},
      {SortOfInsertionLater, ".BcB   c.c  Bc"},
      {SortOfWrite, ".B.B   ...  .."},
      {SortOfWriteLater, ".BBB   c.B  B."},
      {SortOfHeaderClick, ".B B   c B  B "},
      {Sort, ".BBB.c...c..B.", true},
      {SortOfInsertion, ".B.B   BB.  BR", true},
      {SortOfInsertionLater, ".BRB   BB.  B.", true},
      {SortOfWrite, ".B.B   BBc  Bc", true},
      {SortOfWriteLater, ".BRB   BBc  B.", true},
      {SortOfHeaderClick, ".B B   ..c  B ", true},
  });
}

// A filter's visible function and a completion's match function stand on
// their row; writing a cell of it, read by the filter or not, is taken.
// GTK holds no reference to the filter or the completion while it calls
// them: a view given another model, or an entry destroyed, that lets go of
// the last one breaks GTK, where one the program keeps a wrapper of is
// taken. A completion given another model breaks whoever holds it.
TEST(GivenFunctions, AFiltersAndACompletionsFunctionIsJudgedAsGtkBreaks) {
  using enum Function;
  expectAsC({
      {Visible, ".B.c......BB"},
      {VisibleOfChangedRow, "..........BB"},
      {VisibleOfKeptFilter, ".B.c........"},
      {Match, ".B.c......BB"},
      {MatchOfKeptCompletion, ".B.c......B."},
      {Visible, ".B.c......BB", true},
  });
}

// Over a tree store a combo box's functions, a tree view's search and a
// completion's match are judged as over a list store.
TEST(GivenFunctions, AFunctionOverATreeStoreIsJudgedAsOverAListStore) {
  using enum Function;
  expectAsC({
      {ComboCells, ".B.c......cB", true},
      {ComboSeparators, ".ccc......cB", true},
      {SearchEqual, ".B.B......BB", true},
      {Match, ".B.c......BB", true},
  });
}

// A combo box in a list's look shows its rows in a tree view, which asks
// the cell data function of the row it sets its cursor on and goes on from
// its node: that row's removal, a clear, another model and the combo box
// destroyed break it, as a column's. Its separator function takes all but
// the destruction. A wrapped combo box builds its menu as a grid, and
// builds it anew at each row put in, removed or moved: a change that moves
// rows (a clear, a swap, a move, a sort, a write its sorted store sorts the
// row anew by, a row put in) or another model, inside the separator
// function asked as an item is made, frees the items GTK goes on with; its
// cell data function is judged as a menu's.
TEST(GivenFunctions, AListLookingOrAWrappedComboBoxsFunctionIsJudgedAsGtkBreaks) {
  using enum Function;
  expectAsC({
      {ListComboCells, ".B.B......BB"},
      {ListComboSeparators, "...........B"},
      {WrappedComboCells, ".B.c......cB"},
      {WrappedComboSeparators, ".cBBBBBB.BBB"},
      {ListComboCells, ".B.B......BB", true},
      {ListComboSeparators, "...........B", true},
      {WrappedComboCells, ".B.c......cB", true},
      {WrappedComboSeparators, ".cBBBBBB.BBB", true},
  });
}

// A sort model's sort compares rows of the store below, which it holds in
// a sequence of its own: a removal of any row or a clear of the store
// breaks it, as do a row put in and the view given another model or
// destroyed where that lets go of the sort model's last reference. A sort
// of all rows takes the store's moves, its sort and writes. Placing a row
// put into the store, it breaks on the store's rows moved or sorted (it
// hears them reordered as it places the row), and takes another row put
// in and writes, with GLib's warnings. 'R': a removal of another row,
// which the sort of one row takes for the rows it does not compare (as a
// store's own sort); a row put into the store below inside the sort of all
// rows by a column's function, which a view never shown takes with GTK's
// criticals of a tree of rows gone out of step, where the default
// function's breaks (shown, both break).
TEST(GivenFunctions, ASortModelsSortFunctionIsJudgedAsGtkBreaks) {
  using enum Function;
  expectAsC({
      {SortModelSort, ".BBB.....RBB"},
      {SortModelDefaultSort, ".BBB.....BBB"},
      {SortModelSortOfInsertion, ".BRBBBBcccBB"},
      {SortModelSort, ".BBB.....RBB", true},
      {SortModelDefaultSort, ".BBB.....BBB", true},
      {SortModelSortOfInsertion, ".BRBBBBcccBB", true},
      {SortModelDefaultSortOfInsertion, ".BRBBBBcccBB"},
      {SortModelDefaultSortOfInsertion, ".BRBBBBcccBB", true},
  });
}

// A refusal names the call, the function's setter as the run, and the way
// round; a sort's function refuses a removal by any row, a release of the
// working filter names what it lets go of.
TEST(GivenFunctions, ARefusalNamesTheFunctionsSetterAndTheWayRound) {
  // In this process, where the other tests start GTK in children of their
  // own: the last of them in the program's order.
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  const std::vector<std::string> messages = [] {
    std::vector<std::string> out;
    const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
    for (const char* text : {"b", "a", "c"}) Gtk::listStoreInsertWithValuesv(store, -1, {0}, {lb::toGValue(std::string(text))});
    Gtk::treeSortableSetSortFunc(store, 0, [&](auto&&, const Gtk::TreeIter& a, auto&&) {
      if (out.empty()) {
        try {
          Gtk::listStoreRemove(store, a);
          out.push_back("taken");
        } catch (const lb::Error& e) {
          out.push_back(e.what());
        }
      }
      return 0;
    });
    Gtk::treeSortableSetSortColumnId(store, 0, Gtk::SortTypeAscending);
    GtkTreeModel* filter = nullptr;
    GtkWidget* view = nullptr;
    {
      const Gtk::TreeModel made = Gtk::treeModelFilterNew(store, std::nullopt);
      filter = GTK_TREE_MODEL(cOf(made));
      Gtk::treeModelFilterSetVisibleFunc(lb::unsafeCastTo<Gtk::TreeModelFilter>(made), [&](auto&&, auto&&) {
        if (out.size() == 1 && view != nullptr) {
          try {
            Gtk::treeViewSetModel(lb::wrapObject<Gtk::TreeView>(GTK_TREE_VIEW(g_object_ref(view))), std::nullopt);
            out.push_back("taken");
          } catch (const lb::Error& e) {
            out.push_back(e.what());
          }
        }
        return true;
      });
      view = GTK_WIDGET(g_object_ref_sink(cOf(Gtk::treeViewNewWithModel(made))));
    }
    gtk_tree_model_filter_refilter(GTK_TREE_MODEL_FILTER(filter));
    gtk_widget_destroy(view);
    g_object_unref(view);
    return out;
  }();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("listStoreRemove"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("called while treeSortableSetSortFunc's function runs on the same receiver"),
            std::string::npos)
      << messages[0];
  EXPECT_NE(messages[0].find("note the change and make it once GTK's work has returned, from an idle (g_idle_add)"),
            std::string::npos)
      << messages[0];
  EXPECT_NE(messages[1].find("treeViewSetModel"), std::string::npos) << messages[1];
  EXPECT_NE(messages[1].find("called while treeModelFilterSetVisibleFunc's function runs on what this lets go of"),
            std::string::npos)
      << messages[1];
  EXPECT_NE(messages[1].find("from an idle (g_idle_add)"), std::string::npos) << messages[1];
}
