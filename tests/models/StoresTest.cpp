// List and tree stores filled, read back, reordered, sorted and filtered
// through the binding, with the iterators, paths and row references GTK
// hands out and the references the adapters keep on their child models.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ModelsFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Models;

// Each case starts from a fresh "abc" store, so insertions do not add up. A new row has no text
// until setText marks it with X, and the joined row texts then show where it landed.
TEST(ListStore, RowsGoWhereTheInsertionAsks) {
  struct Case {
    const char* what;
    std::function<Gtk::TreeIter(const Gtk::ListStore&)> insert;
    const char* rows;
  };
  // A position past the end and a negative one both append. With no sibling the two calls mirror
  // each other: "after" nothing is the start of the list and "before" nothing is its end.
  const std::vector<Case> cases = {
      {"append", [](const auto& s) { return Gtk::listStoreAppend(s); }, "abcX"},
      {"prepend", [](const auto& s) { return Gtk::listStorePrepend(s); }, "Xabc"},
      {"insert at 1", [](const auto& s) { return Gtk::listStoreInsert(s, 1); }, "aXbc"},
      {"insert beyond the end", [](const auto& s) { return Gtk::listStoreInsert(s, 99); }, "abcX"},
      {"insert at -1", [](const auto& s) { return Gtk::listStoreInsert(s, -1); }, "abcX"},
      {"after no sibling", [](const auto& s) { return Gtk::listStoreInsertAfter(s, std::nullopt); }, "Xabc"},
      {"before no sibling", [](const auto& s) { return Gtk::listStoreInsertBefore(s, std::nullopt); }, "abcX"},
      {"after the first",
       [](const auto& s) { return Gtk::listStoreInsertAfter(s, std::get<1>(Gtk::treeModelGetIterFirst(s))); },
       "aXbc"},
      {"before the first",
       [](const auto& s) { return Gtk::listStoreInsertBefore(s, std::get<1>(Gtk::treeModelGetIterFirst(s))); },
       "Xabc"},
  };
  for (const Case& c : cases) {
    // The expectations are shared by the whole table, so only this trace tells which insertion a
    // failure belongs to.
    SCOPED_TRACE(c.what);
    const Gtk::ListStore store = textStore({"a", "b", "c"});
    const Gtk::TreeIter row = c.insert(store);
    EXPECT_TRUE(Gtk::listStoreIterIsValid(store, row));
    setText(store, row, "X");
    EXPECT_EQ(rowsOf(store), c.rows);
  }
}

// The moves build on one another, so each expected string is the starting order of the next step.
// A changed step shifts every index after it.
TEST(ListStore, RemovingSwappingAndMovingRows) {
  const Gtk::ListStore store = textStore({"a", "b", "c", "d"});
  // Looks the row up anew at each call, so an index counts in the order the store has at that
  // moment. The found flag is dropped, so n has to name an existing row.
  const auto nth = [&](int n) { return std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, n)); };
  Gtk::listStoreSwap(store, nth(0), nth(3));
  EXPECT_EQ(rowsOf(store), "dbca");
  // Both iterators are resolved before the move, in the order "dbca": row 0 is d and row 2 is c.
  // Putting d behind c gives b, c, d, a.
  Gtk::listStoreMoveAfter(store, nth(0), nth(2));
  EXPECT_EQ(rowsOf(store), "bcda");
  Gtk::listStoreMoveBefore(store, nth(3), std::nullopt);  // to the end: it is the last already
  EXPECT_EQ(rowsOf(store), "bcda");
  Gtk::listStoreMoveAfter(store, nth(3), std::nullopt);  // to the start
  EXPECT_EQ(rowsOf(store), "abcd");

  // The iterator moves on to the next row, and is invalid after the last.
  const Gtk::TreeIter second = nth(1);
  // Removing b from "abcd" rewrites the iterator in place, although its handle is const, so the
  // next line can read c through it.
  EXPECT_TRUE(Gtk::listStoreRemove(store, second));
  EXPECT_EQ(textAt(GTK_TREE_MODEL(cOf(store)), cOf(second)), "c");
  // The store now reads "acd", so index 2 is d. With no row behind it, the removal answers false
  // and leaves the iterator invalid.
  const Gtk::TreeIter last = nth(2);
  EXPECT_FALSE(Gtk::listStoreRemove(store, last));
  EXPECT_FALSE(Gtk::listStoreIterIsValid(store, last));
  EXPECT_EQ(rowsOf(store), "ac");
  Gtk::listStoreClear(store);
  EXPECT_EQ(Gtk::treeModelIterNChildren(store, std::nullopt), 0);
}

// The order of the types in the list is the order of the columns, so the int asked for second is
// found at index 1.
TEST(ListStore, ColumnTypesComeFromTheList) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_INT, G_TYPE_BOOLEAN});
  EXPECT_EQ(Gtk::treeModelGetNColumns(store), 3);
  EXPECT_EQ(gtk_tree_model_get_column_type(GTK_TREE_MODEL(cOf(store)), 1), G_TYPE_INT);
  EXPECT_EQ(gtk_tree_model_get_column_type(GTK_TREE_MODEL(cOf(store)), 2), G_TYPE_BOOLEAN);
  // One reference means that the handle is the sole owner of the new store. A second one here
  // would keep the store alive after the handle is gone.
  EXPECT_EQ(refCount(cOf(store)), 1u);
  // GTK wants a column.
  expectEachFails<Lumo::Base::NullResultError>({{"listStoreNew", [] { Gtk::listStoreNew({}); }}});
}

TEST(TreeModel, IteratorsAndPathsOfTheRows) {
  const Gtk::ListStore store = textStore({"a", "b", "c"});
  auto [found, iter] = Gtk::treeModelGetIterFirst(store);
  ASSERT_TRUE(found);
  // Steps iter itself rather than returning a new iterator, so the path and string read next
  // belong to row 1, and stepping back below leads to "a" again.
  EXPECT_TRUE(Gtk::treeModelIterNext(store, iter));
  EXPECT_EQ(Gtk::treePathToString(Gtk::treeModelGetPath(store, iter)), "1");
  EXPECT_EQ(Gtk::treeModelGetStringFromIter(store, iter), "1");
  EXPECT_TRUE(Gtk::treeModelIterPrevious(store, iter));
  EXPECT_EQ(textAt(GTK_TREE_MODEL(cOf(store)), cOf(iter)), "a");

  const auto [fromText, third] = Gtk::treeModelGetIterFromString(store, "2");
  EXPECT_TRUE(fromText);
  EXPECT_EQ(textAt(GTK_TREE_MODEL(cOf(store)), cOf(third)), "c");
  // There is no row behind the third. After a false answer GTK leaves the iterator invalid, so
  // third must not be used from here on.
  EXPECT_FALSE(Gtk::treeModelIterNext(store, third));
  const auto [fromPath, second] = Gtk::treeModelGetIter(store, Gtk::treePathNewFromString("1"));
  EXPECT_TRUE(fromPath);
  EXPECT_EQ(textAt(GTK_TREE_MODEL(cOf(store)), cOf(second)), "b");

  // Rows that do not exist are a false answer, never a failure.
  for (const char* missing : {"3", "x"}) {
    // "3" is well formed but one beyond the last index of three rows, while "x" is no path at all.
    // Both come back as the same false flag.
    SCOPED_TRACE(missing);
    EXPECT_FALSE(std::get<0>(Gtk::treeModelGetIterFromString(store, missing)));
  }
  // Index 3 is one past the end. The three checks after it hold because a list store is flat: its
  // rows have neither children nor a parent.
  EXPECT_FALSE(std::get<0>(Gtk::treeModelIterNthChild(store, std::nullopt, 3)));
  EXPECT_FALSE(std::get<0>(Gtk::treeModelIterChildren(store, second)));
  EXPECT_FALSE(std::get<0>(Gtk::treeModelIterParent(store, second)));
  EXPECT_FALSE(Gtk::treeModelIterHasChild(store, second));
  // An empty store has no first row. Only the flag says so, and the iterator that comes with it
  // must not be read.
  const auto [emptyFound, emptyIter] = Gtk::treeModelGetIterFirst(textStore({}));
  EXPECT_FALSE(emptyFound);
}

// The walk goes in row order and hands over the path together with the iterator, so an entry such
// as "1b" proves that both name the same row.
TEST(TreeModel, ForeachVisitsEveryRowUntilTheFunctionStops) {
  const Gtk::ListStore store = textStore({"a", "b", "c"});
  std::vector<std::string> seen;
  Gtk::treeModelForeach(store, [&](const Gtk::TreeModel& model, const Gtk::TreePath& path, const Gtk::TreeIter& iter) {
    // The row is recorded before the stop is decided, so the row that ends the walk is still in
    // the list, and "c" is not reached.
    seen.push_back(Gtk::treePathToString(path) + textAt(GTK_TREE_MODEL(cOf(model)), cOf(iter)));
    return seen.size() == 2;  // true stops the walk
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"0a", "1b"}));
}

// The store emits both signals while the insertion and the removal are still running, so the
// events are complete as soon as the calls return, without a main loop.
TEST(TreeModel, RowSignalsReachTheHandlers) {
  const Gtk::ListStore store = textStore({"a"});
  std::vector<std::string> events;
  Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath& path, const Gtk::TreeIter&) {
    events.push_back("inserted " + Gtk::treePathToString(path));
  });
  Gtk::onTreeModelRowDeleted(store, [&](const Gtk::TreePath& path) {
    events.push_back("deleted " + Gtk::treePathToString(path));
  });
  // Prepending puts the new row at path 0 and pushes "a" to 1. The deletion then reports 0 too,
  // the place the row had before it went.
  const Gtk::TreeIter row = Gtk::listStorePrepend(store);
  Gtk::listStoreRemove(store, row);
  EXPECT_EQ(events, (std::vector<std::string>{"inserted 0", "deleted 0"}));
}

// Has the parameter list of a raw "rows-reordered" handler: model, path, iterator, new order and
// user data. The user data must point to an int that outlives the emissions.
void countReorders(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer, gpointer count) { ++*static_cast<int*>(count); }

// On a sort model, which tells its views of no reordering of its own (a
// GTK store emits its reorderings itself: the program's is refused there).
TEST(TreeModel, RowsReorderedTakesOnlyAPermutationOfTheChildren) {
  // Builds a, b and c at the top level with x and y below a. The levels have different lengths, 3
  // and 2, so an order measured against the wrong level is noticed.
  const Gtk::TreeStore rows = Gtk::treeStoreNew({G_TYPE_STRING});
  for (const char* row : {"a", "b", "c"}) setText(rows, Gtk::treeStoreAppend(rows, std::nullopt), row);
  const Gtk::TreeIter first = std::get<1>(Gtk::treeModelGetIterFirst(rows));
  for (const char* row : {"x", "y"}) setText(rows, Gtk::treeStoreAppend(rows, first), row);
  const Gtk::TreeModel store = Gtk::treeModelSortNewWithModel(rows);
  // An iterator is valid only for the model that made it, so the parent is taken from the sort
  // model and not from the tree store beneath.
  const Gtk::TreeIter parent = std::get<1>(Gtk::treeModelGetIterFirst(store));
  int reorders = 0;
  // Connected straight through GObject, so the count shows what really reached GTK, whatever the
  // binding reports.
  g_signal_connect(cOf(store), "rows-reordered", G_CALLBACK(countReorders), &reorders);

  // An empty path without an iterator stands for the top level. Path "0" together with parent
  // stands for the children of a.
  const Gtk::TreePath root = Gtk::treePathNew();
  const Gtk::TreePath top = Gtk::treePathNewFromString("0");
  // The path is held by reference, so root and top have to outlive the table.
  struct Case {
    const char* what;
    const Gtk::TreePath& path;
    std::optional<Gtk::TreeIter> node;
    std::vector<std::int32_t> order;
  };
  // An order must have one entry per child and name each index from 0 to n-1 once. {0, 1, 1} has
  // the right length for three rows but leaves out 2, and {2, 1, 0} is one entry too long for the
  // two children of a.
  const std::vector<Case> refused = {
      {"too short", root, std::nullopt, {1, 0}},
      {"too long", root, std::nullopt, {0, 1, 2, 3}},
      {"a row twice", root, std::nullopt, {0, 1, 1}},
      {"a row beyond the last", root, std::nullopt, {0, 1, 3}},
      {"a negative row", root, std::nullopt, {-1, 0, 1}},
      {"the top level's length for the children", top, parent, {2, 1, 0}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    try {
      // Reaching the next line means that nothing was thrown. The error must also name this
      // operation, so a failure raised elsewhere does not pass for a refusal.
      Gtk::treeModelRowsReordered(store, c.path, c.node, c.order);
      ADD_FAILURE() << "the order was handed to GTK";
    } catch (const Lumo::Base::Error& e) {
      EXPECT_EQ(e.operation(), "treeModelRowsReordered");
    }
  }
  // None of the refused orders may have emitted the signal, which is why this is checked before
  // the two good ones are sent.
  EXPECT_EQ(reorders, 0);
  // In GTK's form the entry at a new position is the old position, so {2, 0, 1} says that the old
  // third row comes first. The call only announces this; it moves no row.
  Gtk::treeModelRowsReordered(store, root, std::nullopt, {2, 0, 1});
  Gtk::treeModelRowsReordered(store, top, parent, {1, 0});
  EXPECT_EQ(reorders, 2);
}

// A row notification needs a path with at least one index. The empty path is paired with a valid
// iterator, so the path alone is the reason for the refusal.
TEST(TreeModel, RowNotificationsNameARow) {
  const Gtk::ListStore store = textStore({"a"});
  // A view following the model reads the first index of each notified path.
  const Gtk::IconView view = Gtk::iconViewNewWithModel(store);
  const Gtk::TreeIter row = std::get<1>(Gtk::treeModelGetIterFirst(store));
  const Gtk::TreePath empty = Gtk::treePathNew();
  // Each entry pairs the name of an operation with the call that has to fail.
  expectEachFails<Lumo::Base::Error>({
      {"treeModelRowInserted", [&] { Gtk::treeModelRowInserted(store, empty, row); }},
      {"treeModelRowDeleted", [&] { Gtk::treeModelRowDeleted(store, empty); }},
      {"treeModelRowChanged", [&] { Gtk::treeModelRowChanged(store, empty, row); }},
      {"treeModelRowHasChildToggled", [&] { Gtk::treeModelRowHasChildToggled(store, empty, row); }},
  });
  std::vector<std::string> changed;
  Gtk::onTreeModelRowChanged(store, [&](const Gtk::TreePath& path, const Gtk::TreeIter&) {
    changed.push_back(Gtk::treePathToString(path));
  });
  // The call emits "row-changed" without touching the data. The first path is "0", which is what
  // the handler writes down.
  Gtk::treeModelRowChanged(store, Gtk::treePathNewFirst(), row);
  EXPECT_EQ(changed, (std::vector<std::string>{"0"}));
}

// The iterators top, child and grandchild are kept through the whole test: a tree store's
// iterators stay with their rows while siblings are inserted, swapped and moved around them.
TEST(TreeStore, ChildrenDepthAndAncestry) {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  const Gtk::TreeIter top = Gtk::treeStoreAppend(store, std::nullopt);
  setText(store, top, "t");
  const Gtk::TreeIter child = Gtk::treeStoreAppend(store, top);
  setText(store, child, "c");
  const Gtk::TreeIter grandchild = Gtk::treeStorePrepend(store, child);
  setText(store, grandchild, "g");
  // Below t the row c becomes "0c" here and "0cA" after the next insertion, which moves c from
  // index 0 to index 1.
  setText(store, Gtk::treeStoreInsert(store, top, 0), "0");
  setText(store, Gtk::treeStoreInsertAfter(store, top, child), "A");
  setText(store, Gtk::treeStoreInsertBefore(store, std::nullopt, std::nullopt), "Z");  // end of the top level

  EXPECT_EQ(rowsOf(store), "tZ");
  EXPECT_EQ(rowsOf(GTK_TREE_MODEL(cOf(store)), cOf(top)), "0cA");
  // Depth counts from 0 at the top level: t is 0, c is 1 and g is 2.
  EXPECT_EQ(Gtk::treeStoreIterDepth(store, grandchild), 2);
  // The possible ancestor comes first and the descendant second; swapped, the answer is false.
  EXPECT_TRUE(Gtk::treeStoreIsAncestor(store, top, grandchild));
  EXPECT_FALSE(Gtk::treeStoreIsAncestor(store, grandchild, top));
  EXPECT_TRUE(Gtk::treeModelIterHasChild(store, child));
  // Only direct children count: 0, c and A, but not g one level further down.
  EXPECT_EQ(Gtk::treeModelIterNChildren(store, top), 3);
  // Read from the top: t is the first row, c the second below it after "0", and g the first below
  // c.
  EXPECT_EQ(Gtk::treePathToString(Gtk::treeModelGetPath(store, grandchild)), "0:1:0");

  const auto [hasParent, parent] = Gtk::treeModelIterParent(store, grandchild);
  ASSERT_TRUE(hasParent);
  EXPECT_EQ(textAt(GTK_TREE_MODEL(cOf(store)), cOf(parent)), "c");
  const auto [hasChild, firstChild] = Gtk::treeModelIterChildren(store, top);
  ASSERT_TRUE(hasChild);
  EXPECT_EQ(textAt(GTK_TREE_MODEL(cOf(store)), cOf(firstChild)), "0");

  // The iterators stay with their rows and not with their places, so child still means c after the
  // swap and can be moved in the next step.
  Gtk::treeStoreSwap(store, firstChild, child);
  EXPECT_EQ(rowsOf(GTK_TREE_MODEL(cOf(store)), cOf(top)), "c0A");
  Gtk::treeStoreMoveBefore(store, child, std::nullopt);  // to the end of its level
  EXPECT_EQ(rowsOf(GTK_TREE_MODEL(cOf(store)), cOf(top)), "0Ac");
  // Removing c takes its whole subtree along, which is why the iterator of the grandchild is
  // invalid afterwards.
  EXPECT_FALSE(Gtk::treeStoreRemove(store, child));  // the last of its level
  EXPECT_FALSE(Gtk::treeStoreIterIsValid(store, grandchild));
  Gtk::treeStoreClear(store);
  EXPECT_EQ(Gtk::treeModelIterNChildren(store, std::nullopt), 0);
}

// The child rows b, c, a become c, b, a when sorted descending, so c has index 1 in the child and
// 0 in the sort model. The conversions are checked against that difference.
TEST(TreeModelSort, SortsItsOwnRowsAndMapsThemToTheChild) {
  const Gtk::ListStore store = textStore({"b", "c", "a"});
  // The baseline is taken before the adapter exists. The inner block destroys the adapter before
  // the last check, which then expects the count to be back at this value.
  const unsigned before = refCount(cOf(store));
  {
    const Gtk::TreeModelSort sorted = Gtk::treeModelSortNewWithModel(store);
    EXPECT_EQ(refCount(cOf(sorted)), 1u);
    EXPECT_EQ(refCount(cOf(store)), before + 1);  // the adapter's own reference
    EXPECT_EQ(cOf(Gtk::treeModelSortGetModel(sorted)), static_cast<void*>(cOf(store)));

    // Until a column is chosen the flag is false, and the sort model shows the child's own order.
    EXPECT_FALSE(std::get<0>(Gtk::treeSortableGetSortColumnId(sorted)));  // no column chosen yet
    Gtk::treeSortableSetSortColumnId(sorted, 0, Gtk::SortTypeDescending);
    EXPECT_EQ(Gtk::treeSortableGetSortColumnId(sorted), std::make_tuple(true, 0, Gtk::SortTypeDescending));
    EXPECT_EQ(rowsOf(sorted), "cba");
    // Sorting happens in the adapter alone; the child keeps the order in which it was filled.
    EXPECT_EQ(rowsOf(store), "bca");

    const Gtk::TreeIter first = std::get<1>(Gtk::treeModelGetIterFirst(sorted));
    EXPECT_TRUE(Gtk::treeModelSortIterIsValid(sorted, first));
    // Carries c from index 0 of the sort model to index 1 of the child, and the next conversion
    // brings it back to 0.
    const Gtk::TreeIter inChild = Gtk::treeModelSortConvertIterToChildIter(sorted, first);
    EXPECT_EQ(Gtk::treeModelGetStringFromIter(store, inChild), "1");
    const auto [back, sortedIter] = Gtk::treeModelSortConvertChildIterToIter(sorted, inChild);
    EXPECT_TRUE(back);
    EXPECT_EQ(Gtk::treeModelGetStringFromIter(sorted, sortedIter), "0");
    // Child row 2 is a, which also comes last in descending order, so both paths read "2". A child
    // path without a row gives no path instead of an error.
    const auto sortedPath = Gtk::treeModelSortConvertChildPathToPath(sorted, Gtk::treePathNewFromString("2"));
    ASSERT_TRUE(sortedPath);
    EXPECT_EQ(Gtk::treePathToString(*sortedPath), "2");
    EXPECT_EQ(Gtk::treeModelSortConvertChildPathToPath(sorted, Gtk::treePathNewFromString("7")), std::nullopt);
  }
  EXPECT_EQ(refCount(cOf(store)), before);
}

TEST(TreeSortable, SortFunctionsOrderTheRowsAndAreReleasedWithTheStore) {
  const Gtk::ListStore store = textStore({"ccc", "a", "bb"});
  int comparisons = 0;
  // Negative when the first text is shorter. The sizes are cast to signed before the subtraction,
  // since an unsigned 1 - 3 would wrap to a huge value.
  const auto byLength = [&](const Gtk::TreeModel& model, const Gtk::TreeIter& a, const Gtk::TreeIter& b) {
    ++comparisons;
    return static_cast<std::int32_t>(textAt(GTK_TREE_MODEL(cOf(model)), cOf(a)).size()) -
           static_cast<std::int32_t>(textAt(GTK_TREE_MODEL(cOf(model)), cOf(b)).size());
  };
  // 3 serves as a sort id here. The function has to be registered under it before the id is
  // selected, because GTK refuses an id that has no function.
  Gtk::treeSortableSetSortFunc(store, 3, byLength);
  Gtk::treeSortableSetSortColumnId(store, 3, Gtk::SortTypeAscending);
  EXPECT_EQ(rowsOf(store), "abbccc");
  EXPECT_GT(comparisons, 0);

  // A function registered under an id is not the default one, so none is reported until it is set
  // separately. That has to come before the default id is selected below.
  EXPECT_FALSE(Gtk::treeSortableHasDefaultSortFunc(store));
  Gtk::treeSortableSetDefaultSortFunc(store, [](const Gtk::TreeModel&, const Gtk::TreeIter&, const Gtk::TreeIter&) {
    return 0;
  });
  EXPECT_TRUE(Gtk::treeSortableHasDefaultSortFunc(store));
  int changes = 0;
  // Connected after the first choice of a column, so the count of 1 belongs to the switch to the
  // default order alone.
  Gtk::onTreeSortableSortColumnChanged(store, [&] { ++changes; });
  Gtk::treeSortableSetSortColumnId(store, Gtk::TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID, Gtk::SortTypeAscending);
  EXPECT_EQ(changes, 1);
  // Only the id is compared. GTK answers with a false flag for its special ids, even though the
  // default sort is active.
  EXPECT_EQ(std::get<1>(Gtk::treeSortableGetSortColumnId(store)), Gtk::TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID);
}

// Column 1 holds the visibility, so a and c are shown and b is not. Row c therefore has index 2 in
// the child and 1 in the filter.
TEST(TreeModelFilter, ShowsTheVisibleRowsAndMapsThemToTheChild) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
  for (auto [text, shown] : {std::pair{"a", TRUE}, {"b", FALSE}, {"c", TRUE}}) {
    // The first -1 is the position and appends the row. The column and value pairs follow, and the
    // last -1 ends the argument list.
    gtk_list_store_insert_with_values(cOf(store), nullptr, -1, 0, text, 1, shown, -1);
  }
  const unsigned before = refCount(cOf(store));
  {
    const Gtk::TreeModel model = Gtk::treeModelFilterNew(store, std::nullopt);
    // The constructor hands the filter out as a plain TreeModel, so the filter calls need this
    // cast. The child still has just one more reference after it.
    const auto filter = Lumo::Base::unsafeCastTo<Gtk::TreeModelFilter>(model);
    EXPECT_EQ(refCount(cOf(store)), before + 1);
    EXPECT_EQ(cOf(Gtk::treeModelFilterGetModel(filter)), static_cast<void*>(cOf(store)));
    EXPECT_EQ(getTreeModelFilterVirtualRoot(filter), std::nullopt);

    Gtk::treeModelFilterSetVisibleColumn(filter, 1);
    EXPECT_EQ(rowsOf(filter), "ac");
    // Child row 1 is b, which is hidden and so has no path in the filter. That is an empty answer,
    // not an error.
    const auto hidden = Gtk::treeModelFilterConvertChildPathToPath(filter, Gtk::treePathNewFromString("1"));
    EXPECT_EQ(hidden, std::nullopt);
    const auto shown = Gtk::treeModelFilterConvertChildPathToPath(filter, Gtk::treePathNewFromString("2"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(Gtk::treePathToString(*shown), "1");
    const auto childPath = Gtk::treeModelFilterConvertPathToChildPath(filter, *shown);
    ASSERT_TRUE(childPath);
    EXPECT_EQ(Gtk::treePathToString(*childPath), "2");

    const Gtk::TreeIter second = std::get<1>(Gtk::treeModelIterNthChild(filter, std::nullopt, 1));
    const Gtk::TreeIter inChild = Gtk::treeModelFilterConvertIterToChildIter(filter, second);
    EXPECT_EQ(Gtk::treeModelGetStringFromIter(store, inChild), "2");
    // The iterator names b, so only the flag means something and filterIter must not be read.
    const auto [visible, filterIter] = Gtk::treeModelFilterConvertChildIterToIter(
        filter, std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, 1)));
    EXPECT_FALSE(visible);

    // Changing the child model shows through.
    gtk_list_store_set(cOf(store), cOf(inChild), 1, FALSE, -1);
    // Hiding c needs no refilter: the store emits "row-changed" when the value is set, and the
    // filter checks the row again.
    EXPECT_EQ(rowsOf(filter), "a");
  }
  EXPECT_EQ(refCount(cOf(store)), before);
}

// The function compares whole texts with a string it captures by reference. The string has to
// outlive the filter's use of it, and its changes go unnoticed by GTK.
TEST(TreeModelFilter, AVisibleFunctionDecidesAfterRefiltering) {
  const Gtk::ListStore store = textStore({"keep", "drop", "keep too"});
  const auto filter = Lumo::Base::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store, std::nullopt));
  std::string hiding = "drop";
  Gtk::treeModelFilterSetVisibleFunc(filter, [&](const Gtk::TreeModel& model, const Gtk::TreeIter& iter) {
    return textAt(GTK_TREE_MODEL(cOf(model)), cOf(iter)) != hiding;
  });
  EXPECT_EQ(rowsOf(filter), "keepkeep too");
  hiding = "keep";
  // No row changed in the store, so nothing makes the filter ask again by itself. Without this
  // call it would go on showing the old selection.
  Gtk::treeModelFilterRefilter(filter);
  EXPECT_EQ(rowsOf(filter), "dropkeep too");
}

// With the virtual root at "0" the children of t become the filter's top level, and t itself does
// not appear. The root is reported as a path of the child model.
TEST(TreeModelFilter, AVirtualRootShowsOneBranch) {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  const Gtk::TreeIter top = Gtk::treeStoreAppend(store, std::nullopt);
  setText(store, top, "t");
  for (const char* row : {"x", "y"}) setText(store, Gtk::treeStoreAppend(store, top), row);
  const auto filter = Lumo::Base::unsafeCastTo<Gtk::TreeModelFilter>(
      Gtk::treeModelFilterNew(store, Gtk::treePathNewFromString("0")));
  EXPECT_EQ(rowsOf(filter), "xy");
  const auto root = getTreeModelFilterVirtualRoot(filter);
  ASSERT_TRUE(root);
  EXPECT_EQ(Gtk::treePathToString(*root), "0");
}

// The reference is made for b at path 1. The prepended row pushes b to 2, and the reference
// reports the new path because it follows the row and not the index.
TEST(TreeRowReference, FollowsItsRowUntilTheRowIsGone) {
  const Gtk::ListStore store = textStore({"a", "b"});
  const Gtk::TreeRowReference reference = Gtk::treeRowReferenceNew(store, Gtk::treePathNewFromString("1"));
  Gtk::listStorePrepend(store);
  const auto path = Gtk::treeRowReferenceGetPath(reference);
  ASSERT_TRUE(path);
  EXPECT_EQ(Gtk::treePathToString(*path), "2");
  EXPECT_EQ(cOf(Gtk::treeRowReferenceGetModel(reference)), static_cast<void*>(cOf(store)));
  const Gtk::TreeRowReference copy = Gtk::treeRowReferenceCopy(reference);

  // Index 2 is b by now. Its removal invalidates the copy as well, since both followed the same
  // row.
  Gtk::listStoreRemove(store, std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, 2)));
  EXPECT_FALSE(Gtk::treeRowReferenceValid(reference));
  EXPECT_FALSE(Gtk::treeRowReferenceValid(copy));
  EXPECT_FALSE(Gtk::treeRowReferenceValid(std::nullopt));
  EXPECT_EQ(Gtk::treeRowReferenceGetPath(reference), std::nullopt);
  // Freeing by hand empties the handle, so the next use of copy throws in the binding.
  Gtk::treeRowReferenceFree(copy);
  EXPECT_THROW(Gtk::treeRowReferenceValid(copy), Lumo::Base::ManagedPtrError);

  // GTK refuses a reference to a row that does not exist.
  expectEachFails<Lumo::Base::NullResultError>(
      {{"treeRowReferenceNew", [&] { Gtk::treeRowReferenceNew(store, Gtk::treePathNewFromString("9")); }}});
}

// The calls change the path in place: 2:0:5 goes back to 2:0:4, up to 2:0, on to 2:1, and with 7
// in front becomes 7:2:1.
TEST(TreePath, TextsIndicesAndMovement) {
  const Gtk::TreePath path = Gtk::treePathNewFromIndices({2, 0, 5});
  EXPECT_EQ(Gtk::treePathToString(path), "2:0:5");
  EXPECT_TRUE(Gtk::treePathPrev(path));
  EXPECT_TRUE(Gtk::treePathUp(path));
  EXPECT_EQ(Gtk::treePathGetIndices(path), (std::vector<std::int32_t>{2, 0}));
  Gtk::treePathNext(path);
  Gtk::treePathPrependIndex(path, 7);
  EXPECT_EQ(Gtk::treePathToString(path), "7:2:1");
  // An ancestor may be any number of levels up: "7" is two above 7:2:1 and "7:2" is one above.
  EXPECT_TRUE(Gtk::treePathIsAncestor(Gtk::treePathNewFromString("7"), path));
  EXPECT_TRUE(Gtk::treePathIsDescendant(path, Gtk::treePathNewFromString("7:2")));
  // The last index is 0 already, so there is no previous path and the answer is false.
  EXPECT_FALSE(Gtk::treePathPrev(Gtk::treePathNewFirst()));

  // One bad part spoils the whole text: "1:b" starts with a valid index and still gives no path.
  expectEachFails<Lumo::Base::NullResultError>({
      {"treePathNewFromString", [] { Gtk::treePathNewFromString("a"); }},
      {"treePathNewFromString", [] { Gtk::treePathNewFromString("1:b"); }},
  });
}

}  // namespace
