// List boxes and flow boxes through the binding: rows and children inserted
// and selected, the sort, filter and header functions with the lifetimes of
// their handlers, models bound from a GListStore, and the widgets GTK would
// keep in two containers at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContainersFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Containers;

// The text of the label a row or child holds.
template <class W>
std::string textOf(const W& holder) {
  // The holder must already contain a label as its direct child, because the cast and the read do
  // not test for one. The text is copied out of the label, so the string outlives the row.
  return gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(cOf(holder)))));
}

// Joins the label texts in index order, which is the order after sorting, so three one-letter rows
// read as "abc". With visibleOnly, rows hidden by the filter are left out, though they still count
// as rows and keep their index.
std::string rowsOf(const Gtk::ListBox& box, bool visibleOnly = false) {
  std::string out;
  // The lookup doubles as the loop's end: the first index without a row gives an absent optional,
  // so an empty box yields an empty string.
  for (int n = 0; const auto row = Gtk::listBoxGetRowAtIndex(box, n); ++n) {
    // A filter function changes GTK's child-visible flag and leaves the ordinary visible flag
    // alone, so this is the flag that tells whether a row passed.
    if (!visibleOnly || gtk_widget_get_child_visible(GTK_WIDGET(cOf(*row)))) out += textOf(*row);
  }
  return out;
}

// The flow box twin of rowsOf: it walks the indices from 0 to the first absent child, and with
// visibleOnly it skips what the filter has hidden.
std::string childrenOf(const Gtk::FlowBox& box, bool visibleOnly = false) {
  std::string out;
  for (int n = 0; const auto child = Gtk::flowBoxGetChildAtIndex(box, n); ++n) {
    if (!visibleOnly || gtk_widget_get_child_visible(GTK_WIDGET(cOf(*child)))) out += textOf(*child);
  }
  return out;
}

// Inserts bare labels at -1, which appends, so rows start in the order written. GTK wraps each
// label in a row of its own, which is why textOf looks one level down.
Gtk::ListBox listBoxWith(std::initializer_list<const char*> rows) {
  const Gtk::ListBox box = Gtk::listBoxNew();
  for (const char* row : rows) Gtk::listBoxInsert(box, label(row), -1);
  return box;
}

// As listBoxWith does, appends the labels in the order written, and GTK puts a FlowBoxChild around
// each.
Gtk::FlowBox flowBoxWith(std::initializer_list<const char*> children) {
  const Gtk::FlowBox box = Gtk::flowBoxNew();
  for (const char* child : children) Gtk::flowBoxInsert(box, label(child), -1);
  return box;
}

// A GListStore of plain objects, each carrying a text; the model wrapper owns
// the store.
struct Store {
  // Must be declared before the model, whose initializer reads it. The raw pointer owns nothing by
  // itself and stays valid while a wrapper of the store lives.
  GListStore* store = g_list_store_new(G_TYPE_OBJECT);
  Lumo::Gio::ListModel model = Lumo::Base::wrapObject<Lumo::Gio::ListModel>(G_LIST_MODEL(store));

  // Appending also makes the store announce the change, so a box bound to the model gains a row or
  // child before this returns.
  void append(const char* text) const {
    GObject* item = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    // The item owns a copy of the text, freed with the item. textOfItem reads it back under the
    // same key.
    g_object_set_data_full(item, "text", g_strdup(text), g_free);
    g_list_store_append(store, item);
    // The store took a reference of its own, so dropping the creator's leaves the store as sole
    // owner. The reference counts checked on bound items depend on this.
    g_object_unref(item);
  }
};

// Works for items made by Store::append. An object without the "text" entry would give a null
// pointer, from which no string can be built.
std::string textOfItem(const Lumo::GObject::Object& item) {
  return static_cast<const char*>(g_object_get_data(G_OBJECT(cOf(item)), "text"));
}

// Inserts "X" into a box holding "a" and "b" and compares the resulting order. GTK treats -1 and a
// position past the end, here 99, alike: both append.
TEST(ListBox, RowsGoWhereTheInsertionAsks) {
  struct Case {
    const char* what;
    std::function<void(const Gtk::ListBox&, const Gtk::Widget&)> insert;
    const char* rows;
  };
  const std::vector<Case> cases = {
      {"insert at 0", [](const auto& b, const auto& w) { Gtk::listBoxInsert(b, w, 0); }, "Xab"},
      {"insert at 1", [](const auto& b, const auto& w) { Gtk::listBoxInsert(b, w, 1); }, "aXb"},
      {"insert at -1", [](const auto& b, const auto& w) { Gtk::listBoxInsert(b, w, -1); }, "abX"},
      {"insert past the end", [](const auto& b, const auto& w) { Gtk::listBoxInsert(b, w, 99); }, "abX"},
      {"prepend", [](const auto& b, const auto& w) { Gtk::listBoxPrepend(b, w); }, "Xab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh box per case, so that an "X" from one case does not shift the positions of the next.
    const Gtk::ListBox box = listBoxWith({"a", "b"});
    c.insert(box, label("X"));
    EXPECT_EQ(rowsOf(box), c.rows);
  }
  // A row given as the widget is the row itself, not wrapped in another.
  const Gtk::ListBox box = listBoxWith({"a"});
  const Gtk::ListBoxRow row = Gtk::listBoxRowNew();
  Gtk::containerAdd(row, label("r"));
  // Were the row wrapped in another, index 0 would return the wrapper and the comparison with the
  // given row would fail.
  Gtk::listBoxInsert(box, row, 0);
  EXPECT_EQ(Gtk::listBoxGetRowAtIndex(box, 0), row);
  EXPECT_EQ(Gtk::listBoxRowGetIndex(row), 0);
  // The box now holds two rows, at 0 and 1, so -1 and 2 are the nearest indices on either side
  // that have none.
  EXPECT_EQ(Gtk::listBoxGetRowAtIndex(box, -1), std::nullopt);
  EXPECT_EQ(Gtk::listBoxGetRowAtIndex(box, 2), std::nullopt);
  // A row that is in no list box has no position, which GTK reports as -1 and not as an error.
  EXPECT_EQ(Gtk::listBoxRowGetIndex(Gtk::listBoxRowNew()), -1);
}

TEST(ListBox, SelectingRows) {
  std::vector<std::string> selected;  // before the box, whose handlers run while it goes
  const Gtk::ListBox box = listBoxWith({"a", "b", "c"});
  const Gtk::ListBoxRow b = *Gtk::listBoxGetRowAtIndex(box, 1);
  // GTK emits this signal with a null row when the selection is cleared. The binding passes that
  // on as an absent row, recorded here as "-".
  Gtk::onListBoxRowSelected(box, [&](const std::optional<Gtk::ListBoxRow>& row) {
    selected.push_back(row ? textOf(*row) : "-");
  });
  Gtk::listBoxSelectRow(box, b);
  EXPECT_EQ(Gtk::listBoxGetSelectedRow(box), b);
  EXPECT_TRUE(Gtk::listBoxRowIsSelected(b));
  Gtk::listBoxSelectRow(box, std::nullopt);
  // Two changes, two entries: selecting b gives "b", clearing gives "-". The check comes before
  // the switch to multiple selection, whose later changes are not compared with this list.
  EXPECT_EQ(selected, (std::vector<std::string>{"b", "-"}));
  EXPECT_TRUE(Gtk::listBoxGetSelectedRows(box).empty());
  // No row is selected: GTK's ordinary answer, absent.
  EXPECT_EQ(Gtk::listBoxGetSelectedRow(box), std::nullopt);

  Gtk::listBoxSetSelectionMode(box, Gtk::SelectionModeMultiple);
  EXPECT_EQ(Gtk::listBoxGetSelectionMode(box), Gtk::SelectionModeMultiple);
  // Selecting all and then taking b out leaves a gap in the middle, so the expected "ac" shows
  // that the list skips an unselected row and keeps box order.
  Gtk::listBoxSelectAll(box);
  Gtk::listBoxUnselectRow(box, b);
  const std::vector<Gtk::ListBoxRow> rows = Gtk::listBoxGetSelectedRows(box);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(textOf(rows[0]) + textOf(rows[1]), "ac");
  EXPECT_EQ(refCount(cOf(rows[0])), 2u);  // the box's and this wrapper's
  std::string visited;
  // The callback receives the box as well as the row. The box must compare equal to the caller's
  // wrapper, since both stand for the same GTK object.
  Gtk::listBoxSelectedForeach(box, [&](const Gtk::ListBox& self, const Gtk::ListBoxRow& row) {
    EXPECT_EQ(self, box);
    visited += textOf(row);
  });
  EXPECT_EQ(visited, "ac");
  Gtk::listBoxUnselectAll(box);
  EXPECT_TRUE(Gtk::listBoxGetSelectedRows(box).empty());
}

TEST(ListBox, RowSignalsAndRowSettings) {
  std::vector<std::string> seen;
  const Gtk::ListBox box = listBoxWith({"a"});
  const Gtk::ListBoxRow row = *Gtk::listBoxGetRowAtIndex(box, 0);
  // This handler is on the box and the next two are on the row: activating the row reaches the box
  // through GTK's own row handler.
  Gtk::onListBoxRowActivated(box, [&](const Gtk::ListBoxRow& activated) { seen.push_back("box " + textOf(activated)); });
  Gtk::onListBoxRowActivate(row, [&] { seen.push_back("row"); });
  Gtk::afterListBoxRowActivate(row, [&](const Gtk::ListBoxRow& self) { seen.push_back("after " + textOf(self)); });
  // GTK's own handler, which tells the list box, runs first. GTK keeps the
  // row it activated; the handlers, which run again, keep nothing.
  g_signal_emit_by_name(cOf(row), "activate");
  EXPECT_EQ(seen, (std::vector<std::string>{"box a", "row", "after a"}));
  // The baseline is taken after the first activation, when the box already holds its reference to
  // the activated row. Taken earlier, it would count that reference as a leak.
  const unsigned references = refCount(cOf(row));
  g_signal_emit_by_name(cOf(row), "activate");
  // Three handlers ran in each of the two emissions, which makes six entries.
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(refCount(cOf(row)), references);

  // Starts with false because these settings are on by default in GTK: a setter that did nothing
  // would fail on the first pass.
  for (const bool on : {false, true}) {
    Gtk::listBoxRowSetActivatable(row, on);
    Gtk::listBoxRowSetSelectable(row, on);
    EXPECT_EQ(Gtk::listBoxRowGetActivatable(row), on);
    EXPECT_EQ(Gtk::getListBoxRowSelectable(row), on);
    Gtk::listBoxSetActivateOnSingleClick(box, on);
    EXPECT_EQ(Gtk::listBoxGetActivateOnSingleClick(box), on);
  }
  // These calls have no answer to compare, so the test asks just that they go through. The
  // highlight is taken off again before the box goes.
  Gtk::listBoxRowChanged(row);
  Gtk::listBoxDragHighlightRow(box, row);
  Gtk::listBoxDragUnhighlightRow(box);
}

TEST(ListBox, MoveCursorPassesStepAndCountUnchanged) {
  std::vector<std::pair<Gtk::MovementStep, int>> moves;
  const Gtk::ListBox box = listBoxWith({"a"});
  Gtk::onListBoxMoveCursor(box, [&](Gtk::MovementStep step, std::int32_t count) { moves.emplace_back(step, count); });
  // A negative count must keep its sign on the way to the handler.
  g_signal_emit_by_name(cOf(box), "move-cursor", GTK_MOVEMENT_HORIZONTAL_PAGES, -3);
  // GTK's movement steps end at 9, so 10 stands for a value the binding has no name for. It must
  // arrive as AnotherMovementStep(10) and not be rejected or altered.
  g_signal_emit_by_name(cOf(box), "move-cursor", 10, 1);
  EXPECT_EQ(moves, (std::vector<std::pair<Gtk::MovementStep, int>>{{Gtk::MovementStepHorizontalPages, -3},
                                                                    {Gtk::AnotherMovementStep(10), 1}}));
}

TEST(ListBox, PlaceholderAndAdjustment) {
  const Gtk::ListBox box = Gtk::listBoxNew();
  const Gtk::Widget placeholder = label("empty");
  Gtk::listBoxSetPlaceholder(box, placeholder);
  // The placeholder's parent is the list box itself; unlike an inserted widget, it gets no row
  // around it.
  EXPECT_EQ(gtk_widget_get_parent(GTK_WIDGET(cOf(placeholder))), GTK_WIDGET(cOf(box)));
  Gtk::listBoxSetPlaceholder(box, std::nullopt);
  EXPECT_EQ(gtk_widget_get_parent(GTK_WIDGET(cOf(placeholder))), nullptr);
  // After the box lets go, the one reference left is that of the wrapper in this test, so setting
  // and clearing leaked nothing.
  EXPECT_EQ(refCount(cOf(placeholder)), 1u);

  // A list box has no adjustment of its own until it is given one.
  EXPECT_EQ(Gtk::listBoxGetAdjustment(box), std::nullopt);
  const Gtk::Adjustment adjustment = Gtk::adjustmentNew(0, 0, 10, 1, 1, 1);
  Gtk::listBoxSetAdjustment(box, adjustment);
  EXPECT_EQ(Gtk::listBoxGetAdjustment(box), adjustment);
  Gtk::listBoxSetAdjustment(box, std::nullopt);
  // The same balance for the adjustment: the box took a reference when it was set and gave it back
  // when it was cleared.
  EXPECT_EQ(refCount(cOf(adjustment)), 1u);
}

// The adjustment GTK keeps follows the box's parent: a plain container drops
// the program's, a scrolled window's viewport gives its own. Neither is an
// answer the program could ask for first, so none is absent, not a failure.
TEST(ListBox, TheAdjustmentFollowsTheParent) {
  const Gtk::ListBox box = Gtk::listBoxNew();
  const Gtk::Adjustment adjustment = Gtk::adjustmentNew(0, 0, 10, 1, 1, 1);
  Gtk::listBoxSetAdjustment(box, adjustment);
  const Gtk::Box plain = Gtk::boxNew(Gtk::OrientationVertical, 0);
  Gtk::containerAdd(plain, box);
  EXPECT_EQ(Gtk::listBoxGetAdjustment(box), std::nullopt);
  // Set anew while the box is inside the plain container, so that the removal has an adjustment to
  // drop. Without this line the next check would pass on the absence left by the insertion.
  Gtk::listBoxSetAdjustment(box, adjustment);
  Gtk::containerRemove(plain, box);
  EXPECT_EQ(Gtk::listBoxGetAdjustment(box), std::nullopt);

  const Gtk::ScrolledWindow scrolled = Gtk::scrolledWindowNew(std::nullopt, std::nullopt);
  // A list box cannot scroll by itself, so GTK puts a viewport between it and the scrolled window.
  // The viewport is then the box's parent, and its vertical adjustment is the one reported.
  Gtk::containerAdd(scrolled, box);
  const std::optional<Gtk::Adjustment> own = Gtk::listBoxGetAdjustment(box);
  ASSERT_NE(own, std::nullopt);
  EXPECT_NE(*own, adjustment);
}

TEST(ListBox, SortFilterAndHeaderFunctions) {
  // Declared before the box because the header function installed below writes to it for as long
  // as the box keeps that function.
  std::vector<std::string> pairs;
  const Gtk::ListBox box = listBoxWith({"b", "c", "a"});
  Gtk::widgetShow(box);  // GTK asks for headers of a shown list box only
  // The result follows the sign convention of compare: negative puts x first, zero treats the rows
  // as equal, positive puts y first. Setting the function sorts at once, so "bca" becomes "abc".
  Gtk::listBoxSetSortFunc(box, [](const Gtk::ListBoxRow& x, const Gtk::ListBoxRow& y) {
    return textOf(x).compare(textOf(y));
  });
  EXPECT_EQ(rowsOf(box), "abc");
  Gtk::listBoxSetFilterFunc(box, [](const Gtk::ListBoxRow& row) { return textOf(row) != "b"; });
  // The filter hides b without removing it: the visible rows read "ac", while the full walk still
  // finds all three.
  EXPECT_EQ(rowsOf(box, true), "ac");
  EXPECT_EQ(rowsOf(box), "abc");

  // The second argument is the visible row before this one, absent for the first. With b hidden, a
  // is called with none ("-a") and c is called with a ("ac").
  Gtk::listBoxSetHeaderFunc(box, [&](const Gtk::ListBoxRow& row, const std::optional<Gtk::ListBoxRow>& before) {
    pairs.push_back((before ? textOf(*before) : "-") + textOf(row));
    if (!before) Gtk::listBoxRowSetHeader(row, label("header"));
  });
  EXPECT_EQ(pairs, (std::vector<std::string>{"-a", "ac"}));  // the filtered row has no header
  const std::optional<Gtk::Widget> header = Gtk::listBoxRowGetHeader(*Gtk::listBoxGetRowAtIndex(box, 0));
  ASSERT_TRUE(header);
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(cOf(*header))), "header");
  // Row c is still at index 2, since the hidden b keeps index 1. It has no header because the
  // function sets one just for the row with nothing before it.
  EXPECT_EQ(Gtk::listBoxRowGetHeader(*Gtk::listBoxGetRowAtIndex(box, 2)), std::nullopt);

  // Invalidating asks the functions again.
  pairs.clear();
  Gtk::listBoxInvalidateHeaders(box);
  EXPECT_EQ(pairs, (std::vector<std::string>{"-a", "ac"}));
  Gtk::listBoxSetFilterFunc(box, std::nullopt);
  Gtk::listBoxInvalidateFilter(box);
  EXPECT_EQ(rowsOf(box, true), "abc");
  Gtk::listBoxSetSortFunc(box, std::nullopt);
  Gtk::listBoxInvalidateSort(box);
  // Taking the sort function away does not bring back the insertion order "bca"; the rows stay
  // where the last sort put them.
  EXPECT_EQ(rowsOf(box), "abc");
}

TEST(ListBox, InstalledFunctionsAreReleasedWhenReplacedOrWithTheBox) {
  // Each token is captured by value in one function, so its use count tells whether GTK still
  // holds that function: 2 while installed, 1 once released.
  const Token sort = token(), filter = token(), header = token(), replacement = token();
  {
    const Gtk::ListBox box = listBoxWith({"a", "b"});
    Gtk::listBoxSetSortFunc(box, [sort](const Gtk::ListBoxRow&, const Gtk::ListBoxRow&) { return 0; });
    Gtk::listBoxSetFilterFunc(box, [filter](const Gtk::ListBoxRow&) { return true; });
    Gtk::listBoxSetHeaderFunc(box, [header](const Gtk::ListBoxRow&, const std::optional<Gtk::ListBoxRow>&) {});
    EXPECT_EQ(sort.use_count(), 2);
    // Installing a second sort function must release the first at once, not when the box goes.
    Gtk::listBoxSetSortFunc(box, [replacement](const Gtk::ListBoxRow&, const Gtk::ListBoxRow&) { return 0; });
    EXPECT_EQ(sort.use_count(), 1);
    EXPECT_EQ(filter.use_count(), 2);  // each kind of function has its own place
    Gtk::listBoxSetFilterFunc(box, std::nullopt);
    EXPECT_EQ(filter.use_count(), 1);
    EXPECT_EQ(header.use_count(), 2);
    EXPECT_EQ(replacement.use_count(), 2);
  }
  // The header and replacement functions were still installed at the end of the block, so it was
  // the box's destruction that released them.
  EXPECT_EQ(header.use_count(), 1);
  EXPECT_EQ(replacement.use_count(), 1);
}

TEST(ListBox, ABoundModelMakesTheRows) {
  Store store;
  store.append("a");
  store.append("b");
  const Gtk::ListBox box = Gtk::listBoxNew();
  const Token made = token();
  std::vector<Lumo::GObject::Object> items;
  // Binding calls the function at once for the items already in the store, and later for those
  // appended. The token is captured by value to track the function's life; the item list is
  // captured by reference and filled here.
  Gtk::listBoxBindModel(box, store.model, [&, made](const Lumo::GObject::Object& item) {
    items.push_back(item);
    // The temporary string lives until the end of this statement, long enough for label to read
    // it.
    return label(textOfItem(item).c_str());
  });
  EXPECT_EQ(rowsOf(box), "ab");
  store.append("c");
  EXPECT_EQ(rowsOf(box), "abc");
  // Three calls for three items: appending "c" made one new row and did not rebuild those for "a"
  // and "b".
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(refCount(cOf(items[0])), 2u);  // the store's and the kept wrapper's
  // The row holds the widget the function made; the function's wrapper is gone.
  GtkWidget* widget = gtk_bin_get_child(GTK_BIN(cOf(*Gtk::listBoxGetRowAtIndex(box, 0))));
  EXPECT_EQ(refCount(widget), 1u);

  // Binding another model, or none, lets the function go and empties the box.
  EXPECT_EQ(made.use_count(), 2);
  // The model is dropped while the store still holds its items, so the empty box shows that the
  // rows belong to the binding and not to the items.
  Gtk::listBoxBindModel(box, std::nullopt, std::nullopt);
  EXPECT_EQ(made.use_count(), 1);
  EXPECT_EQ(rowsOf(box), "");
  // Without a model GTK keeps no function: the binding lets it go at once.
  Gtk::listBoxBindModel(box, std::nullopt, [made](const Lumo::GObject::Object&) { return label("never"); });
  EXPECT_EQ(made.use_count(), 1);
}

TEST(FlowBox, ChildrenGoWhereTheInsertionAsksAndAreSelected) {
  for (const auto& [position, children] : std::vector<std::pair<int, const char*>>{
           {0, "Xab"}, {1, "aXb"}, {-1, "abX"}, {99, "abX"}}) {
    SCOPED_TRACE(position);
    const Gtk::FlowBox box = flowBoxWith({"a", "b"});
    Gtk::flowBoxInsert(box, label("X"), position);
    EXPECT_EQ(childrenOf(box), children);
  }
  // Like the list of selected rows in the list box test, the counter comes before the box whose
  // handler refers to it.
  int changes = 0;
  const Gtk::FlowBox box = flowBoxWith({"a", "b", "c"});
  EXPECT_EQ(Gtk::flowBoxGetChildAtIndex(box, 3), std::nullopt);
  // A point outside the box hits no child, and this is reported as absent, as is an index past the
  // end.
  EXPECT_EQ(Gtk::flowBoxGetChildAtPos(box, -100, -100), std::nullopt);
  const Gtk::FlowBoxChild b = *Gtk::flowBoxGetChildAtIndex(box, 1);
  EXPECT_EQ(Gtk::flowBoxChildGetIndex(b), 1);

  Gtk::onFlowBoxSelectedChildrenChanged(box, [&] { ++changes; });
  EXPECT_EQ(Gtk::flowBoxGetSelectionMode(box), Gtk::SelectionModeSingle);
  Gtk::flowBoxSelectChild(box, b);
  EXPECT_TRUE(Gtk::flowBoxChildIsSelected(b));
  Gtk::flowBoxUnselectChild(box, b);
  EXPECT_FALSE(Gtk::flowBoxChildIsSelected(b));
  EXPECT_TRUE(Gtk::flowBoxGetSelectedChildren(box).empty());
  // One change for selecting b and one for unselecting it. The count is read before the mode
  // changes, so later selections do not enter into it.
  EXPECT_EQ(changes, 2);

  Gtk::flowBoxSetSelectionMode(box, Gtk::SelectionModeMultiple);
  Gtk::flowBoxSelectAll(box);
  Gtk::flowBoxUnselectChild(box, b);
  const std::vector<Gtk::FlowBoxChild> selected = Gtk::flowBoxGetSelectedChildren(box);
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(textOf(selected[0]) + textOf(selected[1]), "ac");
  // One reference is the box's and one belongs to the wrapper in the returned list, so listing the
  // children leaks none.
  EXPECT_EQ(refCount(cOf(selected[1])), 2u);
  std::string visited;
  Gtk::flowBoxSelectedForeach(box, [&](const Gtk::FlowBox&, const Gtk::FlowBoxChild& child) { visited += textOf(child); });
  EXPECT_EQ(visited, "ac");
  Gtk::flowBoxUnselectAll(box);
  EXPECT_TRUE(Gtk::flowBoxGetSelectedChildren(box).empty());
}

TEST(FlowBox, ChildSignals) {
  std::optional<Gtk::FlowBoxChild> activated;
  std::vector<std::pair<Gtk::MovementStep, int>> moves;
  const Gtk::FlowBox box = flowBoxWith({"a"});
  // Assigning the child keeps a wrapper beyond the handler's run, and with it a reference that the
  // last check of this test counts.
  Gtk::onFlowBoxChildActivated(box, [&](const Gtk::FlowBoxChild& child) { activated = child; });
  // After GTK's own handler, whose answer the signal does not keep.
  Gtk::afterFlowBoxMoveCursor(box, [&](Gtk::MovementStep step, std::int32_t count) {
    moves.emplace_back(step, count);
    return true;
  });
  const Gtk::FlowBoxChild child = *Gtk::flowBoxGetChildAtIndex(box, 0);
  g_signal_emit_by_name(cOf(child), "activate");
  ASSERT_TRUE(activated);
  EXPECT_EQ(*activated, child);
  gboolean handled = FALSE;
  // The signal returns a boolean, so the emission needs a place to store it. It starts as FALSE,
  // so TRUE shows that the handler's answer came through. The step has all 32 bits set and must
  // reach the handler as -1.
  g_signal_emit_by_name(cOf(box), "move-cursor", 0xFFFFFFFFu, -1, &handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(moves, (std::vector<std::pair<Gtk::MovementStep, int>>{{Gtk::AnotherMovementStep(-1), -1}}));
  // The child a handler kept is its own: it outlives its place in the box.
  Gtk::containerRemove(box, child);
  // The box's reference is gone. The two left are those of the local child and of the copy the
  // handler stored.
  EXPECT_EQ(refCount(cOf(child)), 2u);
}

TEST(FlowBox, LayoutSettingsReachGtkUnchanged) {
  const Gtk::FlowBox box = Gtk::flowBoxNew();
  Gtk::flowBoxSetMinChildrenPerLine(box, 3);
  Gtk::flowBoxSetMaxChildrenPerLine(box, 5);
  // The largest 32-bit unsigned value: a passage through a signed or narrower type on the way to
  // GTK or back would show.
  Gtk::flowBoxSetColumnSpacing(box, 4294967295u);
  Gtk::flowBoxSetRowSpacing(box, 0);
  EXPECT_EQ(Gtk::flowBoxGetMinChildrenPerLine(box), 3u);
  EXPECT_EQ(Gtk::flowBoxGetMaxChildrenPerLine(box), 5u);
  EXPECT_EQ(Gtk::flowBoxGetColumnSpacing(box), 4294967295u);
  EXPECT_EQ(Gtk::flowBoxGetRowSpacing(box), 0u);
  for (const bool on : {true, false}) {
    Gtk::flowBoxSetHomogeneous(box, on);
    Gtk::flowBoxSetActivateOnSingleClick(box, on);
    EXPECT_EQ(Gtk::flowBoxGetHomogeneous(box), on);
    EXPECT_EQ(Gtk::flowBoxGetActivateOnSingleClick(box), on);
  }
  const Gtk::Adjustment adjustment = Gtk::adjustmentNew(0, 0, 10, 1, 1, 1);
  // GTK offers no getter for these two, so the test can ask just that the calls are accepted, here
  // with one adjustment serving both directions.
  Gtk::flowBoxSetHadjustment(box, adjustment);
  Gtk::flowBoxSetVadjustment(box, adjustment);
}

TEST(FlowBox, SortAndFilterFunctionsAndTheirLifetimes) {
  const Token first = token(), second = token();
  {
    const Gtk::FlowBox box = flowBoxWith({"b", "c", "a"});
    Gtk::flowBoxSetSortFunc(box, [first](const Gtk::FlowBoxChild& x, const Gtk::FlowBoxChild& y) {
      return textOf(x).compare(textOf(y));
    });
    EXPECT_EQ(childrenOf(box), "abc");
    Gtk::flowBoxSetFilterFunc(box, [second](const Gtk::FlowBoxChild& child) { return textOf(child) != "c"; });
    // Sorted order is "abc" and the filter hides c, leaving "ab" visible.
    EXPECT_EQ(childrenOf(box, true), "ab");
    Gtk::flowBoxInvalidateFilter(box);
    Gtk::flowBoxInvalidateSort(box);
    EXPECT_EQ(first.use_count(), 2);
    Gtk::flowBoxSetSortFunc(box, std::nullopt);
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_EQ(second.use_count(), 2);
  }
  EXPECT_EQ(second.use_count(), 1);
}

TEST(FlowBox, ABoundModelMakesTheChildren) {
  Store store;
  store.append("a");
  // Declared outside the block so that it can be counted after the box is gone, while the store,
  // also outside, still lives.
  const Token made = token();
  {
    const Gtk::FlowBox box = Gtk::flowBoxNew();
    Gtk::flowBoxBindModel(box, store.model, [made](const std::optional<Lumo::GObject::Object>& item) {
      return label(item ? textOfItem(*item).c_str() : "-");
    });
    store.append("b");
    EXPECT_EQ(childrenOf(box), "ab");
    // Without a model GTK keeps no function: the binding lets it go at once.
    const Token unbound = token();
    Gtk::flowBoxBindModel(box, std::nullopt, [unbound](const auto&) { return label("never"); });
    EXPECT_EQ(unbound.use_count(), 1);
    EXPECT_EQ(made.use_count(), 1);
    EXPECT_EQ(childrenOf(box), "");
    // The same model can be bound again after being let go. The store holds two items by now, so a
    // function that ignores its item gives "xx".
    Gtk::flowBoxBindModel(box, store.model, [made](const auto&) { return label("x"); });
    EXPECT_EQ(childrenOf(box), "xx");
  }
  EXPECT_EQ(made.use_count(), 1);
}

TEST(Boxes, AWidgetInAnotherContainerIsRefused) {
  // GTK would keep the widget in both containers, and the first to let go of
  // it leaves the other holding a freed widget.
  const Gtk::Box holder = Gtk::boxNew(Gtk::OrientationVertical, 0);
  // This label already has a parent, the holder box, which is what the calls below must refuse.
  const Gtk::Widget held = labelInBox(holder, "held");
  const Gtk::ListBox list = listBoxWith({"a"});
  const Gtk::ListBox other = listBoxWith({"o"});
  const Gtk::ListBoxRow otherRow = *Gtk::listBoxGetRowAtIndex(other, 0);
  const Gtk::FlowBox flow = flowBoxWith({"a"});
  const Gtk::FlowBoxChild flowChild = *Gtk::flowBoxGetChildAtIndex(flow, 0);
  Store store;
  // Pairs the name of a function with a call it must refuse. Besides widgets held elsewhere, the
  // table covers selecting a row of another box or of none, and binding a model without a function
  // to make its rows.
  expectEachFails<Lumo::Base::Error>({
      {"listBoxInsert", [&] { Gtk::listBoxInsert(list, held, 0); }},
      {"listBoxInsert", [&] { Gtk::listBoxInsert(list, otherRow, 0); }},
      {"listBoxPrepend", [&] { Gtk::listBoxPrepend(list, otherRow); }},
      {"flowBoxInsert", [&] { Gtk::flowBoxInsert(flow, held, -1); }},
      {"flowBoxInsert", [&] { Gtk::flowBoxInsert(Gtk::flowBoxNew(), flowChild, -1); }},
      {"listBoxSelectRow", [&] { Gtk::listBoxSelectRow(list, otherRow); }},
      {"listBoxSelectRow", [&] { Gtk::listBoxSelectRow(list, Gtk::listBoxRowNew()); }},
      {"listBoxSetPlaceholder", [&] { Gtk::listBoxSetPlaceholder(list, held); }},
      {"listBoxRowSetHeader", [&] { Gtk::listBoxRowSetHeader(otherRow, held); }},
      {"listBoxRowSetHeader", [&] { Gtk::listBoxRowSetHeader(Gtk::listBoxRowNew(), held); }},
      {"listBoxBindModel", [&] { Gtk::listBoxBindModel(list, store.model, std::nullopt); }},
      // GTK would loop forever on a widget tree that holds itself.
      {"listBoxInsert", [&] { Gtk::listBoxInsert(list, list, 0); }},
      {"flowBoxInsert", [&] { Gtk::flowBoxInsert(flow, flow, 0); }},
  });
  // The refusals must come before anything is changed: the held label keeps its parent, and no box
  // has gained, lost or selected a row.
  EXPECT_EQ(gtk_widget_get_parent(GTK_WIDGET(cOf(held))), GTK_WIDGET(cOf(holder)));
  EXPECT_EQ(rowsOf(list), "a");
  EXPECT_EQ(rowsOf(other), "o");
  EXPECT_EQ(childrenOf(flow), "a");
  EXPECT_EQ(Gtk::listBoxGetSelectedRows(list).size(), 0u);

  // A widget that holds the box.
  const Gtk::Box outer = Gtk::boxNew(Gtk::OrientationVertical, 0);
  const Gtk::ListBox inner = listBoxWith({"i"});
  // The list box now lies inside outer, so putting outer into it, as row, placeholder or header,
  // would close a loop in the widget tree.
  Gtk::containerAdd(outer, inner);
  const Gtk::ListBoxRow innerRow = *Gtk::listBoxGetRowAtIndex(inner, 0);
  expectEachFails<Lumo::Base::Error>({
      {"listBoxPrepend", [&] { Gtk::listBoxPrepend(inner, outer); }},
      {"listBoxSetPlaceholder", [&] { Gtk::listBoxSetPlaceholder(inner, outer); }},
      {"listBoxRowSetHeader", [&] { Gtk::listBoxRowSetHeader(innerRow, outer); }},
  });
  EXPECT_EQ(rowsOf(inner), "i");

  // The placeholder it has already is in the list box, and is taken again:
  // GTK lets go of it and adopts it anew.
  const Gtk::Widget placeholder = label("empty");
  Gtk::listBoxSetPlaceholder(list, placeholder);
  // The widget has a parent at this point, so a check that refused whatever is already held would
  // wrongly reject this call.
  Gtk::listBoxSetPlaceholder(list, placeholder);
  EXPECT_EQ(gtk_widget_get_parent(GTK_WIDGET(cOf(placeholder))), GTK_WIDGET(cOf(list)));
}

TEST(Boxes, AHeaderFunctionMayGiveARowTheHeaderItHas) {
  const Gtk::ListBox box = listBoxWith({"a"});
  Gtk::widgetShow(box);
  int made = 0;
  Gtk::listBoxSetHeaderFunc(box, [&](const Gtk::ListBoxRow& row, const std::optional<Gtk::ListBoxRow>&) {
    // The first run finds no header and makes one; later runs hand the row the widget it already
    // has. The counter therefore tells how many labels were made, not how often the function ran.
    const std::optional<Gtk::Widget> current = Gtk::listBoxRowGetHeader(row);
    if (!current) ++made;
    Gtk::listBoxRowSetHeader(row, current ? *current : label("h"));
  });
  const Gtk::ListBoxRow row = *Gtk::listBoxGetRowAtIndex(box, 0);
  // The header can be read without a check for absence because installing the function on a shown
  // box has already run it.
  const Gtk::Widget header = *Gtk::listBoxRowGetHeader(row);
  Gtk::listBoxInvalidateHeaders(box);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(Gtk::listBoxRowGetHeader(row), header);
  // A header's parent is the list box and not its row, so being given again must not be mistaken
  // for being held by another container.
  EXPECT_EQ(gtk_widget_get_parent(GTK_WIDGET(cOf(header))), GTK_WIDGET(cOf(box)));
}

}  // namespace
