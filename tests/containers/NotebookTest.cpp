// Notebooks through the binding: pages inserted, moved and removed, their tab
// and menu labels, group names and action widgets, the page signals, and the
// notebook a "create-window" handler hands GTK.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ContainersFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Containers;

// The labels' texts of the pages, in page order.
std::string pagesOf(const Gtk::Notebook& notebook) {
  // The count is read again on each turn and n stays below it, so the optional from
  // notebookGetNthPage is filled when it is dereferenced. The page itself must be a GtkLabel, as
  // the cast reads its text: pages "a", "b" and "X" in that order give "abX", which lets one
  // string check both order and number.
  std::string out;
  for (int n = 0; n < Gtk::notebookGetNPages(notebook); ++n) {
    out += gtk_label_get_text(GTK_LABEL(cOf(*Gtk::notebookGetNthPage(notebook, n))));
  }
  return out;
}

// Pages are appended in list order without a tab label, so {"a", "b"} reads back as "ab" from
// pagesOf. The wrapper made by label() is a temporary, so a test that wants the page later has to
// ask the notebook for it.
Gtk::Notebook notebookWith(std::initializer_list<const char*> pages) {
  const Gtk::Notebook notebook = Gtk::notebookNew();
  for (const char* page : pages) Gtk::notebookAppendPage(notebook, label(page), std::nullopt);
  return notebook;
}

// Runs the insertion calls over one table, with a fresh "ab" notebook per case so that no case
// sees another's page. The new page is "X", and a case passes if the returned index, the page
// order and a lookup by widget agree.
TEST(Notebook, PagesGoWhereTheInsertionAsks) {
  using Insert = std::function<int(const Gtk::Notebook&, const Gtk::Widget&)>;
  // The lambdas in the table capture this by reference, so it has to be declared before them and
  // live as long as the table.
  const std::optional<Gtk::Widget> none;
  struct Case {
    const char* what;
    Insert insert;
    int index;
    const char* pages;
  };
  // The index is where the page ended up, not what was asked for. Both -1 and 99 mean "at the end"
  // on a notebook of two pages, so they return 2 and give "abX", while 1 lands between the two and
  // gives "aXb".
  const std::vector<Case> cases = {
      {"append", [&](const auto& n, const auto& c) { return Gtk::notebookAppendPage(n, c, none); }, 2, "abX"},
      {"prepend", [&](const auto& n, const auto& c) { return Gtk::notebookPrependPage(n, c, none); }, 0, "Xab"},
      {"insert at 1", [&](const auto& n, const auto& c) { return Gtk::notebookInsertPage(n, c, none, 1); }, 1, "aXb"},
      {"insert at -1", [&](const auto& n, const auto& c) { return Gtk::notebookInsertPage(n, c, none, -1); }, 2, "abX"},
      {"insert past the end",
       [&](const auto& n, const auto& c) { return Gtk::notebookInsertPage(n, c, none, 99); }, 2, "abX"},
      {"append with a menu label",
       [&](const auto& n, const auto& c) { return Gtk::notebookAppendPageMenu(n, c, none, label("m")); }, 2, "abX"},
      {"prepend with a menu label",
       [&](const auto& n, const auto& c) { return Gtk::notebookPrependPageMenu(n, c, none, label("m")); }, 0, "Xab"},
      {"insert with both labels",
       [&](const auto& n, const auto& c) { return Gtk::notebookInsertPageMenu(n, c, label("t"), label("m"), 1); }, 1,
       "aXb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Gtk::Notebook notebook = notebookWith({"a", "b"});
    // Kept in a local rather than made inside the call, because notebookPageNum below finds the
    // page by the widget's identity.
    const Gtk::Widget page = label("X");
    EXPECT_EQ(c.insert(notebook, page), c.index);
    EXPECT_EQ(pagesOf(notebook), c.pages);
    EXPECT_EQ(Gtk::notebookPageNum(notebook, page), c.index);
  }
}

// Walks one notebook through moving, removing and stepping between pages. The steps build on each
// other: the removal leaves "ab", and the page numbers used afterwards count on that.
TEST(Notebook, PagesMoveAndGoAndKeepTheirWrappers) {
  const Gtk::Notebook notebook = notebookWith({"a", "b", "c"});
  const Gtk::Widget first = *Gtk::notebookGetNthPage(notebook, 0);
  // A position of -1 moves the page to the end, so "abc" becomes "bca". Moving the same widget to
  // 0 then restores "abc", which the removal below relies on to take "c".
  Gtk::notebookReorderChild(notebook, first, -1);
  EXPECT_EQ(pagesOf(notebook), "bca");
  Gtk::notebookReorderChild(notebook, first, 0);
  EXPECT_EQ(pagesOf(notebook), "abc");

  // -1 removes the last page; the wrapper of a removed page still holds it.
  const Gtk::Widget last = *Gtk::notebookGetNthPage(notebook, 2);
  // The wrapper for "c" was fetched before this call, since afterwards the notebook can no longer
  // give it out. The notebook drops its reference, which leaves the wrapper's as the single one.
  Gtk::notebookRemovePage(notebook, -1);
  EXPECT_EQ(pagesOf(notebook), "ab");
  EXPECT_EQ(refCount(cOf(last)), 1u);
  // Two ways of finding nothing: a widget that is no longer a page has number -1, and a page
  // number past the end gives an empty optional rather than a wrapper around null.
  EXPECT_EQ(Gtk::notebookPageNum(notebook, last), -1);
  EXPECT_EQ(Gtk::notebookGetNthPage(notebook, 5), std::nullopt);

  // With "ab" left, 1 is the last page, so stepping back gives 0 and stepping forward gives 1
  // again. Starting from the last page keeps both steps inside the notebook.
  Gtk::notebookSetCurrentPage(notebook, 1);
  EXPECT_EQ(Gtk::notebookGetCurrentPage(notebook), 1);
  Gtk::notebookPrevPage(notebook);
  EXPECT_EQ(Gtk::notebookGetCurrentPage(notebook), 0);
  Gtk::notebookNextPage(notebook);
  EXPECT_EQ(Gtk::notebookGetCurrentPage(notebook), 1);
  // A notebook without pages has no current page, which GTK reports as -1, not 0.
  EXPECT_EQ(Gtk::notebookGetCurrentPage(Gtk::notebookNew()), -1);
}

// Labels are compared in two ways: as widgets, where the getter must give back the very widget
// that was set, and as text, where the string must be independent of the label it came from.
TEST(Notebook, TabAndMenuLabelsComeBackAsCopies) {
  const Gtk::Notebook notebook = Gtk::notebookNew();
  const Gtk::Widget page = label("p");
  const Gtk::Widget tab = label("tab");
  Gtk::notebookAppendPage(notebook, page, tab);
  EXPECT_EQ(Gtk::notebookGetTabLabel(notebook, page), tab);
  EXPECT_EQ(Gtk::notebookGetTabLabelText(notebook, page), "tab");
  // No menu label was given when the page was appended, so both the widget and its text are
  // absent. The tab label does not stand in for it.
  EXPECT_EQ(Gtk::notebookGetMenuLabel(notebook, page), std::nullopt);
  EXPECT_EQ(Gtk::notebookGetMenuLabelText(notebook, page), std::nullopt);

  // Setting the tab label it has already changes nothing.
  Gtk::notebookSetTabLabel(notebook, page, tab);
  EXPECT_EQ(Gtk::notebookGetTabLabel(notebook, page), tab);

  // Taken before the text is replaced. GTK puts a new label in the tab's place, so a string that
  // still pointed into the old label would depend on that label's life; this one must read "tab"
  // afterwards.
  const std::optional<std::string> before = Gtk::notebookGetTabLabelText(notebook, page);
  // The non-ASCII letter checks that UTF-8 text goes to GTK and back unchanged.
  Gtk::notebookSetTabLabelText(notebook, page, "Seite ü");
  Gtk::notebookSetMenuLabelText(notebook, page, "menu");
  EXPECT_EQ(before, "tab");
  EXPECT_EQ(Gtk::notebookGetTabLabelText(notebook, page), "Seite ü");
  EXPECT_EQ(Gtk::notebookGetMenuLabelText(notebook, page), "menu");
  // The old tab label is the caller's alone again.
  EXPECT_EQ(gtk_widget_get_parent(GTK_WIDGET(cOf(tab))), nullptr);
  // One reference means that the notebook has given up its own on the replaced label, and the
  // wrapper here is the last holder.
  EXPECT_EQ(refCount(cOf(tab)), 1u);

  // A menu label set as a widget replaces the one made from text above, and an empty optional
  // takes it away again, so the getter is back to having nothing to return.
  const Gtk::Widget menu = label("m");
  Gtk::notebookSetMenuLabel(notebook, page, menu);
  EXPECT_EQ(Gtk::notebookGetMenuLabel(notebook, page), menu);
  Gtk::notebookSetMenuLabel(notebook, page, std::nullopt);
  EXPECT_EQ(Gtk::notebookGetMenuLabel(notebook, page), std::nullopt);
}

TEST(Notebook, TabSettingsAndActionWidgets) {
  const Gtk::Notebook notebook = notebookWith({"a"});
  const Gtk::Widget page = *Gtk::notebookGetNthPage(notebook, 0);
  // On first and then off, so that a setter without effect or a getter with a fixed answer fails
  // in one of the two rounds.
  for (const bool on : {true, false}) {
    Gtk::notebookSetTabReorderable(notebook, page, on);
    Gtk::notebookSetTabDetachable(notebook, page, on);
    EXPECT_EQ(Gtk::notebookGetTabReorderable(notebook, page), on);
    EXPECT_EQ(Gtk::notebookGetTabDetachable(notebook, page), on);
  }
  Gtk::notebookSetTabPos(notebook, Gtk::PositionTypeBottom);
  EXPECT_EQ(Gtk::notebookGetTabPos(notebook), Gtk::PositionTypeBottom);

  // The end place starts empty, and filling it must leave the start place empty. Checking both
  // sides shows that the pack type reaches GTK and picks the right place.
  EXPECT_EQ(Gtk::notebookGetActionWidget(notebook, Gtk::PackTypeEnd), std::nullopt);
  const Gtk::Widget action = Gtk::buttonNewWithLabel("+");
  Gtk::notebookSetActionWidget(notebook, action, Gtk::PackTypeEnd);
  EXPECT_EQ(Gtk::notebookGetActionWidget(notebook, Gtk::PackTypeEnd), action);
  EXPECT_EQ(Gtk::notebookGetActionWidget(notebook, Gtk::PackTypeStart), std::nullopt);

  // GTK keeps the two in an array it indexes by the pack type.
  expectEachFails<Lumo::Base::Error>({
      {"notebookGetActionWidget", [&] { Gtk::notebookGetActionWidget(notebook, Gtk::AnotherPackType(7)); }},
      {"notebookGetActionWidget", [&] { Gtk::notebookGetActionWidget(notebook, Gtk::AnotherPackType(-1)); }},
      {"notebookSetActionWidget",
       [&] { Gtk::notebookSetActionWidget(notebook, label("x"), Gtk::AnotherPackType(2)); }},
  });
  // The valid pack types are 0 and 1, so 7, -1 and 2 lie outside the array, 2 being the first
  // number past it. After the refused calls the button set earlier must still be in its place.
  EXPECT_EQ(Gtk::notebookGetActionWidget(notebook, Gtk::PackTypeEnd), action);
}

// The name is reached through two sets of functions, and the test often writes through one and
// reads through the other, so both must act on the same value. No name and an empty name stay
// distinct: nullopt against "".
TEST(Notebook, GroupNameMayBeAbsentOrEmpty) {
  const Gtk::Notebook notebook = Gtk::notebookNew();
  EXPECT_EQ(Gtk::notebookGetGroupName(notebook), std::nullopt);
  EXPECT_EQ(Gtk::getNotebookGroupName(notebook), std::nullopt);
  Gtk::notebookSetGroupName(notebook, "tabs");
  EXPECT_EQ(Gtk::getNotebookGroupName(notebook), "tabs");
  Gtk::setNotebookGroupName(notebook, "");
  EXPECT_EQ(Gtk::notebookGetGroupName(notebook), "");
  // Clearing takes the empty name set above back to no name at all. Passing nullopt to the setter,
  // tried after "again", must have the same effect.
  Gtk::clearNotebookGroupName(notebook);
  EXPECT_EQ(Gtk::notebookGetGroupName(notebook), std::nullopt);
  Gtk::notebookSetGroupName(notebook, "again");
  Gtk::notebookSetGroupName(notebook, std::nullopt);
  EXPECT_EQ(Gtk::notebookGetGroupName(notebook), std::nullopt);
}

TEST(Notebook, ConstructionValuesAndDetachedTabs) {
  // An empty group name is a name, given at construction as well.
  const Gtk::Notebook notebook = Lumo::Base::constructObject<Gtk::Notebook>(
      {Gtk::constructNotebookGroupName<Gtk::Notebook>(""), Gtk::constructNotebookShowTabs<Gtk::Notebook>(false),
       Gtk::constructNotebookTabPos<Gtk::Notebook>(Gtk::PositionTypeLeft)});
  // The values passed at construction are read back through the property getters. An empty string
  // must arrive as "", not turn into an absent name.
  EXPECT_EQ(Gtk::getNotebookGroupName(notebook), "");
  EXPECT_FALSE(Gtk::getNotebookShowTabs(notebook));
  EXPECT_EQ(Gtk::getNotebookTabPos(notebook), Gtk::PositionTypeLeft);
  // A new widget starts with a floating reference. A count of one shows that the wrapper has taken
  // that reference over rather than added a second.
  EXPECT_EQ(refCount(cOf(notebook)), 1u);

  // Detaching a tab removes its page; the caller's wrapper still holds it.
  const Gtk::Widget page = label("p");
  Gtk::notebookAppendPage(notebook, page, std::nullopt);
  Gtk::notebookSetTabDetachable(notebook, page, true);
  Gtk::notebookDetachTab(notebook, page);
  EXPECT_EQ(Gtk::notebookGetNPages(notebook), 0);
  EXPECT_EQ(refCount(cOf(page)), 1u);
}

// Follows one page through being added, selected, moved and removed, and compares the whole log of
// signals. That fixes the order of the signals as well as the page and number they carry.
TEST(Notebook, PageSignalsNameThePageAndItsNumber) {
  // Declared first: the notebook's handlers still run while it goes.
  std::vector<std::string> seen;
  // Filled by the "added" handler with a copy of its page argument, then used further down to move
  // that page and to count its references once it is removed.
  std::optional<Gtk::Widget> kept;
  // Page "a" goes in before the handlers are connected, so the log starts with "b".
  const Gtk::Notebook notebook = notebookWith({"a"});
  // Builds a handler that writes entries such as "added b 1". It holds the log by reference, but
  // its word by value, since the inner lambda outlives the call that made it.
  const auto record = [&](const char* what) {
    return [&seen, what](const Gtk::Widget& page, std::uint32_t number) {
      seen.push_back(std::string(what) + " " + gtk_label_get_text(GTK_LABEL(cOf(page))) + " " +
                     std::to_string(number));
    };
  };
  Gtk::onNotebookPageAdded(notebook, [&](const Gtk::Notebook& self, const Gtk::Widget& page, std::uint32_t number) {
    EXPECT_EQ(self, notebook);
    kept = page;
    record("added")(page, number);
  });
  Gtk::afterNotebookPageAdded(notebook, record("after added"));
  Gtk::onNotebookSwitchPage(notebook, record("switch"));
  Gtk::onNotebookPageReordered(notebook, record("reordered"));
  Gtk::onNotebookPageRemoved(notebook, record("removed"));

  // Appending "b" logs the on handler before the after handler, and selecting it logs the switch
  // to 1. Moving it to 0 logs the move without a switch, as the same page stays current. Removing
  // it makes "a" current, logged as 0 since that is its number once "b" is gone, and the removal
  // is logged last.
  Gtk::notebookAppendPage(notebook, label("b"), std::nullopt);
  Gtk::notebookSetCurrentPage(notebook, 1);
  Gtk::notebookReorderChild(notebook, *kept, 0);
  Gtk::notebookRemovePage(notebook, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"added b 1", "after added b 1", "switch b 1", "reordered b 0",
                                            "switch a 0", "removed b 0"}));
  // The page a handler kept is its own.
  EXPECT_EQ(refCount(cOf(*kept)), 1u);
}

// Emits the signals from C and checks both directions: how C arguments reach a handler, and how
// the handler's bool goes back to GTK as a gboolean.
TEST(Notebook, KeybindingSignalsCarryTheirArgumentsAndAnswerGtk) {
  std::vector<std::string> seen;
  const Gtk::Notebook notebook = notebookWith({"a", "b"});
  // Logs the value and answers false for 3 alone, so a single argument decides which answer the
  // emission should return.
  const auto note = [&](const std::string& what, std::int64_t value) {
    seen.push_back(what + " " + std::to_string(value));
    return value != 3;
  };
  // Connected after GTK's own handlers, whose answers these signals do not
  // keep, so that a handler's answer is the emission's.
  Gtk::afterNotebookSelectPage(notebook, [&](bool moveFocus) { return note("select", moveFocus); });
  Gtk::afterNotebookChangeCurrentPage(notebook, [&](std::int32_t offset) { return note("change", offset); });
  Gtk::afterNotebookFocusTab(notebook, [&](Gtk::NotebookTab tab) {
    return note(tab == Gtk::NotebookTabLast ? "focus last" : "focus", tab.fromEnum());
  });
  Gtk::afterNotebookReorderTab(notebook, [&](Gtk::DirectionType direction, bool toLast) {
    return note(toLast ? "reorder to last" : "reorder", direction.fromEnum());
  });
  // This signal has no return value, so the handler drops what note returns.
  Gtk::onNotebookMoveFocusOut(notebook, [&](Gtk::DirectionType direction) {
    note(direction == Gtk::DirectionTypeDown ? "out down" : "out", direction.fromEnum());
  });

  const auto answer = [&](const char* signal, auto... arguments) {
    // Starts at 2, which is neither TRUE nor FALSE, so an emission that writes no answer fails the
    // comparison. GTK expects the place for the answer after the signal's own arguments.
    gboolean answered = 2;
    g_signal_emit_by_name(cOf(notebook), signal, arguments..., &answered);
    return answered;
  };
  // The C boolean is passed as 2 and must reach the handler as plain true, which logs "select 1".
  EXPECT_EQ(answer("select-page", 2), TRUE);
  EXPECT_EQ(answer("change-current-page", -1), TRUE);
  EXPECT_EQ(answer("change-current-page", 3), FALSE);
  EXPECT_EQ(answer("focus-tab", GTK_NOTEBOOK_TAB_LAST), TRUE);
  // An enum value without a name must survive the trip. All 32 bits set are read as a signed
  // number, so the log shows "focus -1".
  EXPECT_EQ(answer("focus-tab", 0xFFFFFFFFu), TRUE);
  EXPECT_EQ(answer("reorder-tab", GTK_DIR_RIGHT, 2), TRUE);  // GTK reads a table by the direction
  // Emitted without a place for an answer, because the signal returns nothing.
  g_signal_emit_by_name(cOf(notebook), "move-focus-out", GTK_DIR_DOWN);
  EXPECT_EQ(seen, (std::vector<std::string>{"select 1", "change -1", "change 3", "focus last 1", "focus -1",
                                            "reorder to last 5", "out down 3"}));
}

// The handler returns a notebook by value and its own wrapper ends with the call, while GTK
// receives a bare pointer. Something on the source's side must hold a reference until the next
// emission, and the counts and the weak pointer below check that.
TEST(Notebook, TheNotebookACreateWindowHandlerMakesOutlivesTheHandler) {
  const Gtk::Notebook source = notebookWith({"a"});
  const Gtk::Widget page = *Gtk::notebookGetNthPage(source, 0);
  std::vector<std::pair<int, int>> places;
  Gtk::onNotebookCreateWindow(source, [&](const Gtk::Widget& given, std::int32_t x, std::int32_t y) {
    EXPECT_EQ(given, page);
    places.emplace_back(x, y);
    return Gtk::notebookNew();
  });
  // Emits the signal as GTK does when a tab is dropped outside, and returns the pointer written by
  // the emission. It starts as null, so a missing answer is caught by the GTK_IS_NOTEBOOK checks.
  const auto emit = [&](int x, int y) {
    GtkNotebook* made = nullptr;
    g_signal_emit_by_name(cOf(source), "create-window", cOf(page), x, y, &made);
    return made;
  };

  GtkNotebook* first = emit(-5, 7);
  ASSERT_TRUE(GTK_IS_NOTEBOOK(first));
  EXPECT_EQ(refCount(first), 1u);  // the source keeps it while GTK moves the page
  // GObject sets the variable to null when the notebook is destroyed. That makes the release
  // visible without touching a freed object.
  g_object_add_weak_pointer(G_OBJECT(first), reinterpret_cast<gpointer*>(&first));
  GtkNotebook* second = emit(0, 0);
  EXPECT_EQ(first, nullptr);  // a later emission lets the earlier notebook go
  ASSERT_TRUE(GTK_IS_NOTEBOOK(second));
  EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{-5, 7}, {0, 0}}));

  // A handler may hand back a notebook the caller keeps: it gains one reference.
  const Gtk::Notebook target = Gtk::notebookNew();
  // A second source is used, as the first still has its handler connected.
  const Gtk::Notebook other = notebookWith({"b"});
  const Gtk::Widget otherPage = *Gtk::notebookGetNthPage(other, 0);
  Gtk::onNotebookCreateWindow(other, [&](const Gtk::Widget&, std::int32_t, std::int32_t) { return target; });
  GtkNotebook* made = nullptr;
  g_signal_emit_by_name(cOf(other), "create-window", cOf(otherPage), 1, 2, &made);
  EXPECT_EQ(made, cOf(target));
  // One reference belongs to the wrapper here and one is held for the notebook handed to GTK.
  EXPECT_EQ(refCount(cOf(target)), 2u);
}

// Tries a widget that is already placed as page, tab label, menu label and action widget,
// expecting the binding's error. Afterwards it checks that the refused calls have left both
// containers as they were.
TEST(Notebook, AWidgetInAnotherContainerIsRefused) {
  // GTK would keep the widget in both containers, and the first to let go of
  // it leaves the other holding a freed widget.
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  const Gtk::Notebook notebook = notebookWith({"a"});
  const Gtk::Widget page = *Gtk::notebookGetNthPage(notebook, 0);
  // Two kinds of placed widget are used below: this one sits in a different container, while page
  // already sits in the notebook itself.
  const Gtk::Widget held = labelInBox(box, "held");
  const std::optional<Gtk::Widget> none;
  expectEachFails<Lumo::Base::Error>({
      {"notebookAppendPage", [&] { Gtk::notebookAppendPage(notebook, held, none); }},
      {"notebookAppendPage", [&] { Gtk::notebookAppendPage(notebook, page, none); }},
      {"notebookAppendPage", [&] { Gtk::notebookAppendPage(notebook, label("x"), held); }},
      {"notebookPrependPage", [&] { Gtk::notebookPrependPage(notebook, held, none); }},
      {"notebookInsertPage", [&] { Gtk::notebookInsertPage(notebook, label("x"), held, 0); }},
      {"notebookAppendPageMenu", [&] { Gtk::notebookAppendPageMenu(notebook, held, none, none); }},
      {"notebookPrependPageMenu", [&] { Gtk::notebookPrependPageMenu(notebook, label("x"), held, none); }},
      {"notebookInsertPageMenu", [&] { Gtk::notebookInsertPageMenu(notebook, held, none, label("m"), 0); }},
      {"notebookSetTabLabel", [&] { Gtk::notebookSetTabLabel(notebook, page, held); }},
      {"notebookSetTabLabel", [&] { Gtk::notebookSetTabLabel(notebook, page, page); }},
      // GTK would loop forever on a widget tree that holds itself.
      {"notebookAppendPage", [&] { Gtk::notebookAppendPage(notebook, notebook, none); }},
      {"notebookInsertPage", [&] { Gtk::notebookInsertPage(notebook, label("x"), notebook, 0); }},
  });
  // A refusal must come before GTK changes anything. Calls where the page was free and just a
  // label was refused must not leave "x" behind, so the pages still read "a".
  EXPECT_EQ(pagesOf(notebook), "a");
  EXPECT_EQ(gtk_widget_get_parent(GTK_WIDGET(cOf(held))), GTK_WIDGET(cOf(box)));

  // Another page's tab label is in the notebook already.
  const Gtk::Widget second = label("b");
  const Gtk::Widget tab = label("tab");
  // Setting a page's own tab label again is allowed, but giving it to a different page is not,
  // since the label would then serve two tabs.
  Gtk::notebookAppendPage(notebook, second, tab);
  expectEachFails<Lumo::Base::Error>({{"notebookSetTabLabel", [&] { Gtk::notebookSetTabLabel(notebook, page, tab); }}});
  EXPECT_EQ(Gtk::notebookGetTabLabel(notebook, second), tab);

  // A widget that holds the notebook.
  const Gtk::Box holder = Gtk::boxNew(Gtk::OrientationVertical, 0);
  // The box has no parent, so looking for a parent would not be enough to refuse it. It holds the
  // notebook, and placing it inside would close a loop in the widget tree.
  Gtk::containerAdd(holder, notebook);
  expectEachFails<Lumo::Base::Error>({
      {"notebookPrependPage", [&] { Gtk::notebookPrependPage(notebook, holder, none); }},
      {"notebookAppendPageMenu", [&] { Gtk::notebookAppendPageMenu(notebook, label("x"), holder, none); }},
      {"notebookSetTabLabel", [&] { Gtk::notebookSetTabLabel(notebook, page, holder); }},
      {"notebookSetActionWidget", [&] { Gtk::notebookSetActionWidget(notebook, holder, Gtk::PackTypeStart); }},
  });
  // The pages are "a" and "b"; none of the refused calls has added "x" or the box.
  EXPECT_EQ(Gtk::notebookGetNPages(notebook), 2);
}

}  // namespace
