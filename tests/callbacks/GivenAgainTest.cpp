// Every setter the generated code gives GTK a function with a release (a
// destroy notify): the function given, replaced, and given again once its
// widget is destroyed. GTK releases the old function each time, and some
// setters then call the old release with NULL, their data dropped as the
// widget was destroyed (a tree view's row separator and search functions):
// the library's release takes that as C's does. The sanitized twin (ctest
// label "sanitize") fails a release read through or freed twice.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Gtk/Callbacks.hpp"
#include "Lumo/Gtk/Interfaces/CellLayout.hpp"
#include "Lumo/Gtk/Interfaces/FontChooser.hpp"
#include "Lumo/Gtk/Interfaces/RecentChooser.hpp"
#include "Lumo/Gtk/Interfaces/TreeSortable.hpp"
#include "Lumo/Gtk/Objects/Assistant.hpp"
#include "Lumo/Gtk/Objects/Calendar.hpp"
#include "Lumo/Gtk/Objects/CellRendererText.hpp"
#include "Lumo/Gtk/Objects/ComboBox.hpp"
#include "Lumo/Gtk/Objects/Entry.hpp"
#include "Lumo/Gtk/Objects/EntryCompletion.hpp"
#include "Lumo/Gtk/Objects/FlowBox.hpp"
#include "Lumo/Gtk/Objects/FontChooserWidget.hpp"
#include "Lumo/Gtk/Objects/IconView.hpp"
#include "Lumo/Gtk/Objects/ListBox.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/RecentChooserWidget.hpp"
#include "Lumo/Gtk/Objects/TreeModelFilter.hpp"
#include "Lumo/Gtk/Objects/TreeModelSort.hpp"
#include "Lumo/Gtk/Objects/TreeSelection.hpp"
#include "Lumo/Gtk/Objects/TreeView.hpp"
#include "Lumo/Gtk/Objects/TreeViewColumn.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Interfaces/TreeModel.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

void turnMainContext() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// What the functions answer: nothing of it is read here.
constexpr auto answerNothing = [](const auto&...) {};
constexpr auto answerNo = [](const auto&...) { return false; };
constexpr auto answerSame = [](const auto&...) -> std::int32_t { return 0; };

// The parts of a widget a function is given to, taken the first time and
// kept: a destroyed widget no longer gives them.
struct Parts {
  std::optional<Gtk::TreeSelection> selection;
  std::optional<Gtk::EntryCompletion> completion;
};

// One setter: `give` gives `widget`'s (or its part's) function; the widget
// made by `make`.
struct Setter {
  std::string_view name;
  std::function<Gtk::Widget()> make;
  std::function<void(const Gtk::Widget&, Parts&)> give;
  // GTK turns the function away once the widget is destroyed, with a
  // critical, and never releases it: as a C program's data, the function
  // is lost. Given before the destruction alone.
  bool turnedAwayOnceDestroyed = false;
};

template <class W>
W as(const Gtk::Widget& widget) {
  return lb::unsafeCastTo<W>(widget);
}

Gtk::Widget viewOfStore() { return Gtk::treeViewNewWithModel(Gtk::listStoreNew({G_TYPE_STRING})); }

// The view's first column, made for it, or the one it has.
Gtk::TreeViewColumn columnOf(const Gtk::TreeView& view) {
  if (const auto column = Gtk::treeViewGetColumn(view, 0)) return *column;
  const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
  Gtk::treeViewColumnPackStart(column, Gtk::cellRendererTextNew(), true);
  Gtk::treeViewAppendColumn(view, column);
  return column;
}

Gtk::CellRenderer firstCell(const Gtk::CellLayout& layout) {
  std::vector<Gtk::CellRenderer> cells = Gtk::cellLayoutGetCells(layout);
  if (!cells.empty()) return cells.front();
  const Gtk::CellRendererText text = Gtk::cellRendererTextNew();
  Gtk::cellLayoutPackStart(layout, text, true);
  return text;
}

const std::vector<Setter>& setters() {
  static const std::vector<Setter> table{
      {"treeViewSetRowSeparatorFunc", viewOfStore,
       [](const Gtk::Widget& w, Parts&) { Gtk::treeViewSetRowSeparatorFunc(as<Gtk::TreeView>(w), answerNo); }},
      {"treeViewSetSearchEqualFunc", viewOfStore,
       [](const Gtk::Widget& w, Parts&) { Gtk::treeViewSetSearchEqualFunc(as<Gtk::TreeView>(w), answerNo); }},
      {"treeViewSetSearchPositionFunc", viewOfStore,
       [](const Gtk::Widget& w, Parts&) { Gtk::treeViewSetSearchPositionFunc(as<Gtk::TreeView>(w), answerNothing); }},
      {"treeViewSetDestroyCountFunc", viewOfStore,
       [](const Gtk::Widget& w, Parts&) { Gtk::treeViewSetDestroyCountFunc(as<Gtk::TreeView>(w), answerNothing); }},
      {"treeViewSetColumnDragFunction", viewOfStore,
       [](const Gtk::Widget& w, Parts&) { Gtk::treeViewSetColumnDragFunction(as<Gtk::TreeView>(w), answerNo); }},
      {"treeViewInsertColumnWithDataFunc", viewOfStore,
       [](const Gtk::Widget& w, Parts&) {
         Gtk::treeViewInsertColumnWithDataFunc(as<Gtk::TreeView>(w), -1, "column", Gtk::cellRendererTextNew(),
                                               answerNothing);
       }},
      {"treeViewColumnSetCellDataFunc", viewOfStore,
       [](const Gtk::Widget& w, Parts&) {
         const Gtk::TreeViewColumn column = columnOf(as<Gtk::TreeView>(w));
         Gtk::treeViewColumnSetCellDataFunc(column, firstCell(column), answerNothing);
       }},
      {"cellLayoutSetCellDataFunc of a column", viewOfStore,
       [](const Gtk::Widget& w, Parts&) {
         const Gtk::TreeViewColumn column = columnOf(as<Gtk::TreeView>(w));
         Gtk::cellLayoutSetCellDataFunc(column, firstCell(column), answerNothing);
       }},
      {"treeSelectionSetSelectFunction", viewOfStore,
       [](const Gtk::Widget& w, Parts& parts) {
         if (!parts.selection) parts.selection = Gtk::treeViewGetSelection(as<Gtk::TreeView>(w));
         Gtk::treeSelectionSetSelectFunction(*parts.selection, answerNo);
       }},
      {"comboBoxSetRowSeparatorFunc", [] { return Gtk::Widget(Gtk::comboBoxNewWithModel(Gtk::listStoreNew({G_TYPE_STRING}))); },
       [](const Gtk::Widget& w, Parts&) { Gtk::comboBoxSetRowSeparatorFunc(as<Gtk::ComboBox>(w), answerNo); }},
      {"cellLayoutSetCellDataFunc of a combo box",
       [] { return Gtk::Widget(Gtk::comboBoxNewWithModel(Gtk::listStoreNew({G_TYPE_STRING}))); },
       [](const Gtk::Widget& w, Parts&) {
         const auto box = as<Gtk::ComboBox>(w);
         Gtk::cellLayoutSetCellDataFunc(box, firstCell(box), answerNothing);
       }},
      {"cellLayoutSetCellDataFunc of an icon view", [] { return Gtk::Widget(Gtk::iconViewNew()); },
       [](const Gtk::Widget& w, Parts&) {
         const auto view = as<Gtk::IconView>(w);
         Gtk::cellLayoutSetCellDataFunc(view, firstCell(view), answerNothing);
       }},
      {"entryCompletionSetMatchFunc of an entry's completion", [] { return Gtk::Widget(Gtk::entryNew()); },
       [](const Gtk::Widget& w, Parts& parts) {
         if (!parts.completion) {
           parts.completion = Gtk::entryCompletionNew();
           Gtk::entrySetCompletion(as<Gtk::Entry>(w), *parts.completion);
         }
         Gtk::entryCompletionSetMatchFunc(*parts.completion, answerNo);
       }},
      {"listBoxSetSortFunc", [] { return Gtk::Widget(Gtk::listBoxNew()); },
       [](const Gtk::Widget& w, Parts&) { Gtk::listBoxSetSortFunc(as<Gtk::ListBox>(w), answerSame); }},
      {"listBoxSetFilterFunc", [] { return Gtk::Widget(Gtk::listBoxNew()); },
       [](const Gtk::Widget& w, Parts&) { Gtk::listBoxSetFilterFunc(as<Gtk::ListBox>(w), answerNo); }},
      {"listBoxSetHeaderFunc", [] { return Gtk::Widget(Gtk::listBoxNew()); },
       [](const Gtk::Widget& w, Parts&) { Gtk::listBoxSetHeaderFunc(as<Gtk::ListBox>(w), answerNothing); }},
      {"flowBoxSetSortFunc", [] { return Gtk::Widget(Gtk::flowBoxNew()); },
       [](const Gtk::Widget& w, Parts&) { Gtk::flowBoxSetSortFunc(as<Gtk::FlowBox>(w), answerSame); }},
      {"flowBoxSetFilterFunc", [] { return Gtk::Widget(Gtk::flowBoxNew()); },
       [](const Gtk::Widget& w, Parts&) { Gtk::flowBoxSetFilterFunc(as<Gtk::FlowBox>(w), answerNo); }},
      {"calendarSetDetailFunc", [] { return Gtk::Widget(Gtk::calendarNew()); },
       [](const Gtk::Widget& w, Parts&) {
         Gtk::calendarSetDetailFunc(as<Gtk::Calendar>(w),
                                    [](const auto&...) { return std::optional<std::string>(); });
       }},
      {"assistantSetForwardPageFunc", [] { return Gtk::Widget(Gtk::assistantNew()); },
       [](const Gtk::Widget& w, Parts&) { Gtk::assistantSetForwardPageFunc(as<Gtk::Assistant>(w), answerSame); }},
      {"fontChooserSetFilterFunc", [] { return Gtk::Widget(Gtk::fontChooserWidgetNew()); },
       [](const Gtk::Widget& w, Parts&) { Gtk::fontChooserSetFilterFunc(as<Gtk::FontChooserWidget>(w), answerNo); }},
      {"recentChooserSetSortFunc", [] { return Gtk::Widget(Gtk::recentChooserWidgetNew()); },
       [](const Gtk::Widget& w, Parts&) { Gtk::recentChooserSetSortFunc(as<Gtk::RecentChooserWidget>(w), answerSame); },
       true},
      {"widgetAddTickCallback", [] { return Gtk::Widget(Gtk::listBoxNew()); },
       [](const Gtk::Widget& w, Parts&) { Gtk::widgetAddTickCallback(w, answerNo); }},
  };
  return table;
}

class GivenAgain : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override { turnMainContext(); }
  void TearDown() override { turnMainContext(); }
};

// Given, replaced, then given twice more once the widget is destroyed, and
// the widget let go: GTK releases each function as C's.
TEST_P(GivenAgain, ToADestroyedWidgetAndReplaced) {
  const Setter& setter = setters()[GetParam()];
  std::optional<Gtk::Widget> widget = setter.make();
  Parts parts;
  setter.give(*widget, parts);
  setter.give(*widget, parts);
  Gtk::widgetDestroy(*widget);
  if (!setter.turnedAwayOnceDestroyed) {
    setter.give(*widget, parts);
    setter.give(*widget, parts);
  }
  widget.reset();
  parts = {};
  turnMainContext();
}

INSTANTIATE_TEST_SUITE_P(Setters, GivenAgain, ::testing::Range<std::size_t>(0, setters().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           std::string name;
                           for (char c : setters()[info.param].name) name += std::isalnum(c) ? c : '_';
                           return name;
                         });

// The models' setters: a sort function replaced, the model let go (a
// filter takes one visible function for life).
TEST(GivenAgainToModels, SortAndVisibleFunctionsReplaced) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 3; ++i) {
    Gtk::treeSortableSetSortFunc(store, 0, answerSame);
    Gtk::treeSortableSetDefaultSortFunc(store, answerSame);
  }
  const Gtk::TreeModelSort sorted = Gtk::treeModelSortNewWithModel(store);
  for (int i = 0; i < 3; ++i) {
    Gtk::treeSortableSetSortFunc(sorted, 0, answerSame);
    Gtk::treeSortableSetDefaultSortFunc(sorted, answerSame);
  }
  const auto filter = lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store, std::nullopt));
  Gtk::treeModelFilterSetVisibleFunc(filter, answerNo);
}

}  // namespace
