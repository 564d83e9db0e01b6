// A store's iterator that names no row any more (moved past the last row by
// treeModelIterNext, or its row, the last, removed through it) is refused
// by the operations GTK would answer with a critical and an empty value,
// naming treeIterCopy, the way to keep a row; what GTK answers cleanly for
// it, and every iterator the store stamped, is taken as in C. A filter's
// and a sort model's likewise, and a row of theirs kept over a change below
// them; and a row given to a class that reads the
// rows of a model (a combo box, a selection, a cell area, a column) that is
// none of that model's, a row of the store below a filter say, is refused
// naming the conversion.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "../support/GtkMessages.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using Lumo::Base::fromGValue;
using Lumo::Base::toGValue;

Gtk::ListStore names(std::initializer_list<const char*> rows) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  for (const char* name : rows) Gtk::listStoreSet(store, Gtk::listStoreAppend(store), {0}, {toGValue(name)});
  return store;
}

// "operation: message" of the refusal, or "taken".
std::string refusal(const std::function<void()>& call) {
  try {
    call();
  } catch (const Lumo::Base::Error& e) {
    return e.operation() + ": " + e.message();
  }
  return "taken";
}

// The iterator the walk over the store's rows ends with.
Gtk::TreeIter walkedPastTheEnd(const Gtk::TreeModel& model) {
  const auto [any, row] = Gtk::treeModelGetIterFirst(model);
  for (bool more = any; more; more = Gtk::treeModelIterNext(model, row)) {
  }
  return row;
}

// The iterator of the last row, after that row was removed through it.
Gtk::TreeIter removedLast(const Gtk::TreeModel& model) {
  const auto [any, row] = Gtk::treeModelIterNthChild(model, std::nullopt, Gtk::treeModelIterNChildren(model, std::nullopt) - 1);
  EXPECT_TRUE(any);
  if (GTK_IS_LIST_STORE(Lumo::Base::unsafeManagedPtrCastPtr(model))) {
    EXPECT_FALSE(Gtk::listStoreRemove(Lumo::Base::unsafeCastTo<Gtk::ListStore>(model), row));
  } else {
    EXPECT_FALSE(Gtk::treeStoreRemove(Lumo::Base::unsafeCastTo<Gtk::TreeStore>(model), row));
  }
  return row;
}

Gtk::TreeStore twoTreeRows() {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  for (const char* name : {"a", "b"}) Gtk::treeStoreInsertWithValues(store, std::nullopt, -1, {0}, {toGValue(name)});
  return store;
}

bool namesTreeIterCopy(const std::string& message) {
  return message.find("names no row") != std::string::npos && message.find("treeIterCopy(row)") != std::string::npos;
}

// The loop a program ported from C++ bindings where an iterator is a value
// writes: each kept row is the walk's own iterator, which ends past the last
// row. Its reads are refused, naming the copy that keeps a row, in place of
// GTK's criticals and an empty text; the copies read their rows.
TEST(GoneRows, RowsKeptFromAWalkAreRefusedNamingTheCopyThatKeepsThem) {
  const Gtk::ListStore store = names({"a.txt", "b.txt", "c.txt"});
  std::vector<Gtk::TreeIter> kept;
  std::vector<Gtk::TreeIter> copies;
  const auto [any, row] = Gtk::treeModelGetIterFirst(store);
  for (bool more = any; more; more = Gtk::treeModelIterNext(store, row)) {
    kept.push_back(row);
    copies.push_back(Gtk::treeIterCopy(row));
  }
  const GtkMessages messages;
  ASSERT_EQ(kept.size(), 3u);
  for (const Gtk::TreeIter& keptRow : kept) {
    const std::string refused = refusal([&] { (void)Gtk::treeModelGetValue(store, keptRow, 0); });
    EXPECT_EQ(refused.rfind("treeModelGetValue: ", 0), 0u) << refused;
    EXPECT_TRUE(namesTreeIterCopy(refused)) << refused;
  }
  std::string read;
  for (const Gtk::TreeIter& copy : copies) read += fromGValue<std::string>(Gtk::treeModelGetValue(store, copy, 0)) + " ";
  EXPECT_EQ(read, "a.txt b.txt c.txt ");
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
}

// Each operation that reads or changes a row through an iterator, given one
// past the last row of a list or a tree store, or one whose row (the last)
// it removed: refused before GTK sees it, where GTK checks the iterator.
TEST(GoneRows, EveryReadAndChangeThroughAGoneRowIsRefused) {
  struct Case {
    const char* what;
    std::function<void(const Gtk::ListStore&, const Gtk::TreeIter& gone)> list;
    std::function<void(const Gtk::TreeStore&, const Gtk::TreeIter& gone)> tree;
  };
  using L = const Gtk::ListStore&;
  using T = const Gtk::TreeStore&;
  using I = const Gtk::TreeIter&;
  const auto first = [](const Gtk::TreeModel& model) { return std::get<1>(Gtk::treeModelGetIterFirst(model)); };
  const std::vector<Case> cases = {
      {"getValue", [](L s, I g) { (void)Gtk::treeModelGetValue(s, g, 0); },
       [](T s, I g) { (void)Gtk::treeModelGetValue(s, g, 0); }},
      {"getPath", [](L s, I g) { (void)Gtk::treeModelGetPath(s, g); }, [](T s, I g) { (void)Gtk::treeModelGetPath(s, g); }},
      {"getStringFromIter", [](L s, I g) { (void)Gtk::treeModelGetStringFromIter(s, g); },
       [](T s, I g) { (void)Gtk::treeModelGetStringFromIter(s, g); }},
      {"iterNext", [](L s, I g) { (void)Gtk::treeModelIterNext(s, g); }, [](T s, I g) { (void)Gtk::treeModelIterNext(s, g); }},
      {"iterPrevious", [](L s, I g) { (void)Gtk::treeModelIterPrevious(s, g); },
       [](T s, I g) { (void)Gtk::treeModelIterPrevious(s, g); }},
      {"iterNChildren", [](L s, I g) { (void)Gtk::treeModelIterNChildren(s, g); }, nullptr},
      {"iterChildren", nullptr, [](T s, I g) { (void)Gtk::treeModelIterChildren(s, g); }},
      {"iterHasChild", nullptr, [](T s, I g) { (void)Gtk::treeModelIterHasChild(s, g); }},
      {"iterParent", nullptr, [](T s, I g) { (void)Gtk::treeModelIterParent(s, g); }},
      {"setValue", [](L s, I g) { Gtk::listStoreSetValue(s, g, 0, toGValue("x")); },
       [](T s, I g) { Gtk::treeStoreSetValue(s, g, 0, toGValue("x")); }},
      {"set", [](L s, I g) { Gtk::listStoreSet(s, g, {0}, {toGValue("x")}); },
       [](T s, I g) { Gtk::treeStoreSet(s, g, {0}, {toGValue("x")}); }},
      {"remove", [](L s, I g) { (void)Gtk::listStoreRemove(s, g); }, [](T s, I g) { (void)Gtk::treeStoreRemove(s, g); }},
      {"insertAfter sibling", [](L s, I g) { (void)Gtk::listStoreInsertAfter(s, g); },
       [](T s, I g) { (void)Gtk::treeStoreInsertAfter(s, std::nullopt, g); }},
      {"insertBefore sibling", [](L s, I g) { (void)Gtk::listStoreInsertBefore(s, g); },
       [](T s, I g) { (void)Gtk::treeStoreInsertBefore(s, std::nullopt, g); }},
      {"moveAfter row", [&](L s, I g) { Gtk::listStoreMoveAfter(s, g, first(s)); },
       [&](T s, I g) { Gtk::treeStoreMoveAfter(s, g, first(s)); }},
      {"moveBefore position", [&](L s, I g) { Gtk::listStoreMoveBefore(s, first(s), g); },
       [&](T s, I g) { Gtk::treeStoreMoveBefore(s, first(s), g); }},
      {"swap", [&](L s, I g) { Gtk::listStoreSwap(s, first(s), g); }, [&](T s, I g) { Gtk::treeStoreSwap(s, g, first(s)); }},
      {"append under", nullptr, [](T s, I g) { (void)Gtk::treeStoreAppend(s, g); }},
      {"insert under", nullptr, [](T s, I g) { (void)Gtk::treeStoreInsert(s, g, 0); }},
      {"insertWithValues under", nullptr,
       [](T s, I g) { (void)Gtk::treeStoreInsertWithValues(s, g, 0, {0}, {toGValue("x")}); }},
      {"isAncestor", nullptr, [&](T s, I g) { (void)Gtk::treeStoreIsAncestor(s, first(s), g); }},
      {"iterDepth", nullptr, [](T s, I g) { (void)Gtk::treeStoreIterDepth(s, g); }},
  };
  // The two ways a store's iterator comes to name no row; `rowsLeft` of the
  // two rows stay.
  const struct {
    const char* how;
    std::function<Gtk::TreeIter(const Gtk::TreeModel&)> gone;
    int rowsLeft;
  } ways[] = {
      {"walked past the end", walkedPastTheEnd, 2},
      {"its row, the last, removed through it", removedLast, 1},
  };
  const GtkMessages messages;
  for (const auto& way : ways) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way.how) + ": " + c.what);
      if (c.list) {
        const Gtk::ListStore store = names({"a", "b"});
        const Gtk::TreeIter row = way.gone(store);
        const std::string refused = refusal([&] { c.list(store, row); });
        EXPECT_TRUE(namesTreeIterCopy(refused)) << "list store: " << refused;
        EXPECT_EQ(Gtk::treeModelIterNChildren(store, std::nullopt), way.rowsLeft) << "list store";
      }
      if (c.tree) {
        const Gtk::TreeStore store = twoTreeRows();
        const Gtk::TreeIter row = way.gone(store);
        const std::string refused = refusal([&] { c.tree(store, row); });
        EXPECT_TRUE(namesTreeIterCopy(refused)) << "tree store: " << refused;
        EXPECT_EQ(Gtk::treeModelIterNChildren(store, std::nullopt), way.rowsLeft) << "tree store";
      }
    }
  }
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
}

// What GTK answers for such an iterator without a word is taken as in C:
// whether it is valid, what a list store answers for its children, what a
// tree store counts under it, a reference of its node. An iterator the
// store moved on to the next row, or stamped anew, reads its row.
TEST(GoneRows, WhatGtkAnswersCleanlyAndLiveRowsAreTaken) {
  const Gtk::ListStore list = names({"a", "b"});
  const Gtk::TreeStore tree = twoTreeRows();
  const Gtk::TreeIter listGone = walkedPastTheEnd(list);
  const Gtk::TreeIter treeGone = walkedPastTheEnd(tree);
  const GtkMessages messages;
  const struct {
    const char* what;
    std::function<std::string()> call;
    std::string answer;
  } cases[] = {
      {"listStoreIterIsValid", [&] { return std::to_string(Gtk::listStoreIterIsValid(list, listGone)); }, "0"},
      {"treeStoreIterIsValid", [&] { return std::to_string(Gtk::treeStoreIterIsValid(tree, treeGone)); }, "0"},
      {"a list store's children", [&] { return std::to_string(std::get<0>(Gtk::treeModelIterChildren(list, listGone))); }, "0"},
      {"a list store's child", [&] { return std::to_string(Gtk::treeModelIterHasChild(list, listGone)); }, "0"},
      {"a list store's parent", [&] { return std::to_string(std::get<0>(Gtk::treeModelIterParent(list, listGone))); }, "0"},
      {"a list store's nth child", [&] { return std::to_string(std::get<0>(Gtk::treeModelIterNthChild(list, listGone, 0))); }, "0"},
      {"a tree store's nth child", [&] { return std::to_string(std::get<0>(Gtk::treeModelIterNthChild(tree, treeGone, 0))); }, "0"},
      {"a tree store's count", [&] { return std::to_string(Gtk::treeModelIterNChildren(tree, treeGone)); }, "0"},
      {"a node's reference", [&] { Gtk::treeModelRefNode(list, listGone); Gtk::treeModelUnrefNode(tree, treeGone); return std::string("done"); }, "done"},
      {"the row after a removed one",
       [&] {
         const Gtk::TreeIter row = std::get<1>(Gtk::treeModelGetIterFirst(list));
         EXPECT_TRUE(Gtk::listStoreRemove(list, row));
         return fromGValue<std::string>(Gtk::treeModelGetValue(list, row, 0));
       },
       "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string answer;
    const std::string refused = refusal([&] { answer = c.call(); });
    EXPECT_EQ(refused, "taken");
    EXPECT_EQ(answer, c.answer);
  }
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
}

// A filter and a sort model clear their iterator past the last row as the
// stores do, and check it at every operation of theirs: each refuses it
// naming treeIterCopy, changing nothing, while a row they have is read.
TEST(GoneRows, AFiltersAndASortModelsRowPastTheEndIsRefusedAsAStoresIs) {
  using M = const Gtk::TreeModel&;
  using I = const Gtk::TreeIter&;
  const struct {
    const char* what;
    std::function<void(M, I)> call;
    bool refsFirst = false;  // a row it has is given a reference before
  } cases[] = {
      {"getValue", [](M m, I g) { (void)Gtk::treeModelGetValue(m, g, 0); }},
      {"getPath", [](M m, I g) { (void)Gtk::treeModelGetPath(m, g); }},
      {"getStringFromIter", [](M m, I g) { (void)Gtk::treeModelGetStringFromIter(m, g); }},
      {"iterNext", [](M m, I g) { (void)Gtk::treeModelIterNext(m, g); }},
      {"iterPrevious", [](M m, I g) { (void)Gtk::treeModelIterPrevious(m, g); }},
      {"iterNChildren", [](M m, I g) { (void)Gtk::treeModelIterNChildren(m, g); }},
      {"iterChildren", [](M m, I g) { (void)Gtk::treeModelIterChildren(m, g); }},
      {"iterNthChild", [](M m, I g) { (void)Gtk::treeModelIterNthChild(m, g, 0); }},
      {"iterHasChild", [](M m, I g) { (void)Gtk::treeModelIterHasChild(m, g); }},
      {"iterParent", [](M m, I g) { (void)Gtk::treeModelIterParent(m, g); }},
      {"refNode", [](M m, I g) { Gtk::treeModelRefNode(m, g); }},
      {"unrefNode", [](M m, I g) { Gtk::treeModelUnrefNode(m, g); }, true},
      {"convertIterToChildIter",
       [](M m, I g) {
         if (GTK_IS_TREE_MODEL_FILTER(Lumo::Base::unsafeManagedPtrCastPtr(m))) {
           (void)Gtk::treeModelFilterConvertIterToChildIter(Lumo::Base::unsafeCastTo<Gtk::TreeModelFilter>(m), g);
         } else {
           (void)Gtk::treeModelSortConvertIterToChildIter(Lumo::Base::unsafeCastTo<Gtk::TreeModelSort>(m), g);
         }
       }},
  };
  const GtkMessages messages;
  for (const bool sorted : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(sorted ? "sort model: " : "filter: ") + c.what);
      const Gtk::ListStore store = names({"b", "a"});
      const Gtk::TreeModel model = sorted ? Gtk::TreeModel(Gtk::treeModelSortNewWithModel(store))
                                          : Gtk::treeModelFilterNew(store, std::nullopt);
      const Gtk::TreeIter gone = walkedPastTheEnd(model);
      const std::string refused = refusal([&] { c.call(model, gone); });
      EXPECT_TRUE(namesTreeIterCopy(refused)) << refused;
      const Gtk::TreeIter first = std::get<1>(Gtk::treeModelGetIterFirst(model));
      if (c.refsFirst) Gtk::treeModelRefNode(model, first);
      EXPECT_EQ(refusal([&] { c.call(model, first); }), "taken");
      EXPECT_EQ(Gtk::treeModelIterNChildren(model, std::nullopt), 2);
    }
  }
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
}

// A filter and a sort model stamp their rows anew as the store below them
// loses one: a row of theirs kept over it (a copy, which GTK did not move)
// names none of theirs any more, and so does a row of the store itself.
// Each of their operations refuses both, naming the ways to keep a row;
// the row the model hands out after the change is read.
TEST(GoneRows, AFiltersAndASortModelsRowKeptOverAChangeBelowIsRefused) {
  using M = const Gtk::TreeModel&;
  using I = const Gtk::TreeIter&;
  const struct {
    const char* what;
    std::function<void(M, I)> call;
  } cases[] = {
      {"getValue", [](M m, I r) { (void)Gtk::treeModelGetValue(m, r, 0); }},
      {"getPath", [](M m, I r) { (void)Gtk::treeModelGetPath(m, r); }},
      {"iterNext", [](M m, I r) { (void)Gtk::treeModelIterNext(m, r); }},
      {"iterNChildren", [](M m, I r) { (void)Gtk::treeModelIterNChildren(m, r); }},
      {"iterParent", [](M m, I r) { (void)Gtk::treeModelIterParent(m, r); }},
      {"refNode", [](M m, I r) { Gtk::treeModelRefNode(m, r); }},
  };
  const auto namesTheWaysToKeepARow = [](const std::string& message) {
    return message.find("names no row of this") != std::string::npos &&
           message.find("treeRowReferenceNew") != std::string::npos &&
           message.find("treeModelFilterConvertChildIterToIter") != std::string::npos;
  };
  const GtkMessages messages;
  for (const bool sorted : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(sorted ? "sort model: " : "filter: ") + c.what);
      const Gtk::ListStore store = names({"b", "a", "c"});
      const Gtk::TreeModel model = sorted ? Gtk::TreeModel(Gtk::treeModelSortNewWithModel(store))
                                          : Gtk::treeModelFilterNew(store, std::nullopt);
      const Gtk::TreeIter kept = Gtk::treeIterCopy(std::get<1>(Gtk::treeModelGetIterFirst(model)));
      (void)Gtk::listStoreRemove(store, std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, 2)));
      EXPECT_TRUE(namesTheWaysToKeepARow(refusal([&] { c.call(model, kept); })));
      EXPECT_TRUE(namesTheWaysToKeepARow(refusal([&] { c.call(model, std::get<1>(Gtk::treeModelGetIterFirst(store))); })));
      EXPECT_EQ(refusal([&] { c.call(model, std::get<1>(Gtk::treeModelGetIterFirst(model))); }), "taken");
    }
  }
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
}

// A filter's and a sort model's conversion of a row of the store below
// asks the store for it: a row of the store past its end is refused there.
TEST(GoneRows, AStoresRowPastTheEndIsRefusedByTheConversionsFromIt) {
  const Gtk::ListStore store = names({"a", "b"});
  const Gtk::TreeModelFilter filter = Lumo::Base::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store, std::nullopt));
  const Gtk::TreeModelSort sort = Gtk::treeModelSortNewWithModel(store);
  const Gtk::TreeIter gone = walkedPastTheEnd(store);
  const GtkMessages messages;
  EXPECT_TRUE(namesTreeIterCopy(refusal([&] { (void)Gtk::treeModelFilterConvertChildIterToIter(filter, gone); })));
  EXPECT_TRUE(namesTreeIterCopy(refusal([&] { (void)Gtk::treeModelSortConvertChildIterToIter(sort, gone); })));
  const Gtk::TreeIter first = std::get<1>(Gtk::treeModelGetIterFirst(store));
  const auto [converted, row] = Gtk::treeModelFilterConvertChildIterToIter(filter, first);
  EXPECT_TRUE(converted);
  EXPECT_EQ(fromGValue<std::string>(Gtk::treeModelGetValue(filter, row, 0)), "a");
  EXPECT_TRUE(std::get<0>(Gtk::treeModelSortConvertChildIterToIter(sort, first)));
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
}

bool namesTheConversion(const std::string& message) {
  return message.find("names no row of the model read here") != std::string::npos &&
         message.find("treeModelFilterConvertChildIterToIter") != std::string::npos;
}

// Each class that reads the rows of a model it holds or is given, with the
// model its receiver reads in.
struct Reader {
  const char* what;
  std::function<void(const Gtk::TreeModel& model, const Gtk::TreeIter& row)> call;
};

std::vector<Reader> readers() {
  using M = const Gtk::TreeModel&;
  using I = const Gtk::TreeIter&;
  return {
      {"comboBoxSetActiveIter", [](M m, I r) { Gtk::comboBoxSetActiveIter(Gtk::comboBoxNewWithModel(m), r); }},
      {"treeSelectionSelectIter",
       [](M m, I r) { Gtk::treeSelectionSelectIter(Gtk::treeViewGetSelection(Gtk::treeViewNewWithModel(m)), r); }},
      {"treeSelectionUnselectIter",
       [](M m, I r) { Gtk::treeSelectionUnselectIter(Gtk::treeViewGetSelection(Gtk::treeViewNewWithModel(m)), r); }},
      {"treeSelectionIterIsSelected",
       [](M m, I r) { (void)Gtk::treeSelectionIterIsSelected(Gtk::treeViewGetSelection(Gtk::treeViewNewWithModel(m)), r); }},
      {"cellAreaApplyAttributes",
       [](M m, I r) {
         const Gtk::CellAreaBox area = Gtk::cellAreaBoxNew();
         const Gtk::CellRendererText text = Gtk::cellRendererTextNew();
         Gtk::cellAreaAdd(area, text);
         Gtk::cellAreaAttributeConnect(area, text, "text", 0);
         Gtk::cellAreaApplyAttributes(area, m, r, false, false);
       }},
      {"treeViewColumnCellSetCellData",
       [](M m, I r) {
         const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
         const Gtk::CellRendererText text = Gtk::cellRendererTextNew();
         Gtk::treeViewColumnPackStart(column, text, true);
         Gtk::treeViewColumnAddAttribute(column, text, "text", 0);
         Gtk::treeViewColumnCellSetCellData(column, m, r, false, false);
       }},
  };
}

// A row of the store given where the reader's model is a filter or a sort
// model over it, or a row of another store, or one the filter handed out
// before a removal below: GTK answers each with a critical and nothing; the
// library refuses it naming the conversion. The row the conversion answers,
// and the store's own row where the store is read, are taken.
TEST(GoneRows, ARowOfAnotherModelGivenToAReaderOfAModelIsRefusedNamingTheConversion) {
  const GtkMessages messages;
  for (const Reader& reader : readers()) {
    SCOPED_TRACE(reader.what);
    const Gtk::ListStore store = names({"a", "b", "c"});
    const Gtk::TreeModelFilter filter =
        Lumo::Base::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store, std::nullopt));
    const Gtk::TreeModelSort sort = Gtk::treeModelSortNewWithModel(store);
    const Gtk::TreeIter storeRow = std::get<1>(Gtk::treeModelGetIterFirst(store));
    EXPECT_TRUE(namesTheConversion(refusal([&] { reader.call(filter, storeRow); })));
    EXPECT_TRUE(namesTheConversion(refusal([&] { reader.call(sort, storeRow); })));
    EXPECT_TRUE(namesTheConversion(refusal([&] { reader.call(names({"x"}), storeRow); })));
    EXPECT_EQ(refusal([&] { reader.call(filter, std::get<1>(Gtk::treeModelFilterConvertChildIterToIter(filter, storeRow))); }),
              "taken");
    EXPECT_EQ(refusal([&] { reader.call(sort, std::get<1>(Gtk::treeModelSortConvertChildIterToIter(sort, storeRow))); }),
              "taken");
    EXPECT_EQ(refusal([&] { reader.call(store, storeRow); }), "taken");
    const Gtk::TreeIter kept = Gtk::treeIterCopy(std::get<1>(Gtk::treeModelIterNthChild(filter, std::nullopt, 2)));
    EXPECT_TRUE(Gtk::listStoreRemove(store, std::get<1>(Gtk::treeModelGetIterFirst(store))));
    EXPECT_TRUE(namesTheConversion(refusal([&] { reader.call(filter, kept); })));
  }
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
}

// A row that names no row of any model any more, given to a reader, is
// refused naming treeIterCopy, as at the model's own operations.
TEST(GoneRows, ARowPastTheEndGivenToAReaderOfAModelIsRefusedNamingTheCopy) {
  const GtkMessages messages;
  for (const Reader& reader : readers()) {
    SCOPED_TRACE(reader.what);
    const Gtk::ListStore store = names({"a", "b"});
    const Gtk::TreeModel filter = Gtk::treeModelFilterNew(store, std::nullopt);
    const Gtk::TreeModel sort = Gtk::treeModelSortNewWithModel(store);
    const Gtk::TreeStore tree = twoTreeRows();
    for (const Gtk::TreeModel& model : {Gtk::TreeModel(store), filter, sort, Gtk::TreeModel(tree)}) {
      EXPECT_TRUE(namesTreeIterCopy(refusal([&] { reader.call(model, walkedPastTheEnd(model)); })));
    }
    EXPECT_TRUE(namesTreeIterCopy(refusal([&] { reader.call(store, removedLast(store)); })));
  }
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
}

// The rows a reader's model has, however it came by them, are taken: a
// tree store's row under another, a sort model's over a filter, a row of a
// filter whose top level is a row's children; a row the store stamped
// before it was cleared is refused, and the one it stamps after is taken.
TEST(GoneRows, RowsOfTheModelAReaderReadsAreTakenHoweverTheModelIsMade) {
  const GtkMessages messages;
  for (const Reader& reader : readers()) {
    SCOPED_TRACE(reader.what);
    const Gtk::TreeStore tree = twoTreeRows();
    const Gtk::TreeIter top = std::get<1>(Gtk::treeModelGetIterFirst(tree));
    const Gtk::TreeIter under = Gtk::treeStoreInsertWithValues(tree, top, -1, {0}, {toGValue("under")});
    EXPECT_EQ(refusal([&] { reader.call(tree, under); }), "taken");
    const Gtk::ListStore store = names({"b", "a"});
    const Gtk::TreeModel filter = Gtk::treeModelFilterNew(store, std::nullopt);
    const Gtk::TreeModelSort sorted = Gtk::treeModelSortNewWithModel(filter);
    EXPECT_EQ(refusal([&] { reader.call(sorted, std::get<1>(Gtk::treeModelGetIterFirst(sorted))); }), "taken");
    EXPECT_TRUE(namesTheConversion(refusal([&] { reader.call(sorted, std::get<1>(Gtk::treeModelGetIterFirst(filter))); })));
    const Gtk::TreeModel underTop = Gtk::treeModelFilterNew(tree, Gtk::treePathNewFromIndices({0}));
    EXPECT_EQ(refusal([&] { reader.call(underTop, std::get<1>(Gtk::treeModelGetIterFirst(underTop))); }), "taken");
    const Gtk::TreeIter before = Gtk::treeIterCopy(std::get<1>(Gtk::treeModelGetIterFirst(store)));
    Gtk::listStoreClear(store);
    const Gtk::TreeIter after = Gtk::listStoreAppend(store);
    EXPECT_TRUE(namesTheConversion(refusal([&] { reader.call(store, before); })));
    EXPECT_EQ(refusal([&] { reader.call(store, after); }), "taken");
  }
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
}

}  // namespace
