// What the judgement of a change from a store's "row-inserted" handler finds
// of the store's listeners is kept from one judgement to the next: a
// listener that has come since (given the store, or a model over it, in C
// or through the library, or put in a window), inside the handler's own
// run too, is found as a search of every window would find it, and one that
// has gone (destroyed, given another model) is no longer judged. The store's
// reference count is kept as it was across each such change: it cannot
// tell them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Base/Properties.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"
#include "../support/GtkMessages.hpp"
#include "../support/InsertionLog.hpp"
#include "../support/ListenerOrders.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

using Row = Gtk::TreeIter;
using LumoTest::ListenerOrders::turn;

// The shared log, with the changes these tests make from its handler.
class Log : public LumoTest::InsertionLog {
 public:
  // The new row written: judged, and taken whoever listens.
  std::vector<std::string> writeNewRow() {
    return append([this](const Row& row) { Gtk::listStoreSetValue(store, row, 0, lb::toGValue(std::string("new"))); });
  }
  std::vector<std::string> appendAnother() {
    return append([this](const Row&) { Gtk::listStoreAppend(store); });
  }
  std::vector<std::string> trimOldest() {
    return append([this](const Row&) { Gtk::listStoreRemove(store, std::get<1>(Gtk::treeModelGetIterFirst(store))); });
  }
  std::vector<std::string> removeNewRow() {
    return append([this](const Row& row) { Gtk::listStoreRemove(store, row); });
  }
};

GtkWidget* textView(GtkTreeModel* model) {
  GtkWidget* view = gtk_tree_view_new_with_model(model);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                              nullptr);
  return view;
}

// Makes changes with the store's reference count kept as it was: a
// reference a change takes or lets go of is matched by one of its own let
// go of or taken beside it (its own let go of at its end).
class CountKept {
 public:
  explicit CountKept(GtkTreeModel* store) : store_(store) {
    for (int i = 0; i < held_; ++i) g_object_ref(store_);
  }
  ~CountKept() {
    for (int i = 0; i < held_; ++i) g_object_unref(store_);
  }
  CountKept(const CountKept&) = delete;
  CountKept& operator=(const CountKept&) = delete;

  void operator()(const std::function<void()>& change) {
    const int before = static_cast<int>(G_OBJECT(store_)->ref_count);
    change();
    const int taken = static_cast<int>(G_OBJECT(store_)->ref_count) - before;
    ASSERT_LE(taken, held_);
    for (int i = 0; i < taken; ++i) g_object_unref(store_);
    for (int i = 0; i < -taken; ++i) g_object_ref(store_);
    held_ -= taken;
  }

 private:
  GtkTreeModel* store_;
  int held_ = 32;
};

const std::vector<std::string> none;
std::vector<std::string> refusedAs(const char* operation) { return {operation}; }

}  // namespace

// Each listener comes once a judgement has found none, from a handler
// connected before it: the change that breaks it (an insertion past the
// rows a view or a sort model holds, the new row's removal under a filter,
// a combo box or a completion that has matched a key) is refused as it is
// where the listener came first (ListenerOrder). A view in a window, or
// sunk in none and put in one (alone, or inside a box, or added to a
// container of one and never shown, alone or inside a box), was made beforehand and given its model
// after (a view in no window the library did not make is found once in a
// window); one found showing the store and given a filter over it in C
// listens through the filter. Another store judged meanwhile, whose checks
// read GLib's count of handlers in turn, hides none of it.
TEST(ListenerSearch, AListenerComeSinceTheLastJudgementIsFound) {
  enum class Comes {
    TreeView, IconView, ComboBox, Filter, Sort, Completion, ByLibrary, PutInWindow, FilterByName, FilterToComboBox,
    BoxPutInWindow, WhileAnotherIsJudged, AddedUnshown, BoxAddedUnshown, MovedUnderFilter, BeforeOwnHandler
  };
  struct Case {
    Comes comes;
    const char* name;
    bool removes;  // broken by the new row's removal, not by an insertion
  };
  const Case cases[] = {
      {Comes::TreeView, "a tree view given the store in C", false},
      {Comes::IconView, "an icon view given the store in C", false},
      {Comes::ComboBox, "a combo box given the store in C", true},
      {Comes::Filter, "a filter made over the store in C, given to a tree view", true},
      {Comes::Sort, "a sort model made over the store in C, given to a tree view", false},
      {Comes::Completion, "an entry completion given the store in C, that has completed the empty text", true},
      {Comes::ByLibrary, "a tree view in no window given the store through the library", false},
      {Comes::PutInWindow, "a tree view of the store in no window, put in one", false},
      {Comes::FilterByName, "a filter of the store made in C and shown by none, given by name to a tree view", true},
      {Comes::FilterToComboBox, "a filter of the store made in C and shown by none, given to a combo box", true},
      {Comes::BoxPutInWindow, "a box in no window holding a tree view of the store, put in one", false},
      {Comes::WhileAnotherIsJudged, "a tree view given the store in C while another store is judged", false},
      {Comes::AddedUnshown, "a tree view of the store in no window, added to a container of one and never shown", false},
      {Comes::BoxAddedUnshown,
       "a box in no window holding a tree view of the store, added to a container of one and neither ever shown", false},
      {Comes::MovedUnderFilter, "a tree view found showing the store, given a filter over it in C", true},
      {Comes::BeforeOwnHandler, "a tree view given the store in C, then a handler connected through the library", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    GtkWidget* treeView = textView(nullptr);
    GtkWidget* iconView = gtk_icon_view_new();
    GtkWidget* comboBox = gtk_combo_box_new();
    GtkWidget* entry = gtk_entry_new();
    GtkEntryCompletion* completion = gtk_entry_completion_new();
    gtk_entry_set_completion(GTK_ENTRY(entry), completion);
    g_object_unref(completion);
    for (GtkWidget* widget : {treeView, iconView, comboBox, entry}) log.pack(widget);
    const Gtk::TreeView unplaced = Gtk::treeViewNew();
    GtkWidget* sunk = nullptr;
    if (c.comes == Comes::PutInWindow) sunk = GTK_WIDGET(g_object_ref_sink(textView(log.c())));
    GtkWidget* scrolled = nullptr;
    if (c.comes == Comes::AddedUnshown || c.comes == Comes::BoxAddedUnshown) {
      sunk = GTK_WIDGET(g_object_ref_sink(textView(log.c())));
      if (c.comes == Comes::BoxAddedUnshown) {
        GtkWidget* view = sunk;
        sunk = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
        gtk_container_add(GTK_CONTAINER(sunk), view);
        g_object_unref(view);
      }
      scrolled = gtk_scrolled_window_new(nullptr, nullptr);
      log.pack(scrolled);
    }
    if (c.comes == Comes::MovedUnderFilter) gtk_tree_view_set_model(GTK_TREE_VIEW(treeView), log.c());
    if (c.comes == Comes::BoxPutInWindow) {
      sunk = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
      gtk_container_add(GTK_CONTAINER(sunk), textView(log.c()));
    }
    // Made before the judgement: its handler of the store is older.
    const Gtk::TreeModelFilter unshown =
        lb::wrapObject<Gtk::TreeModelFilter>(GTK_TREE_MODEL_FILTER(gtk_tree_model_filter_new(log.c(), nullptr)));
    CountKept keepingCount(log.c());
    ASSERT_EQ(log.writeNewRow(), none);
    keepingCount([&] {
      switch (c.comes) {
        case Comes::TreeView: gtk_tree_view_set_model(GTK_TREE_VIEW(treeView), log.c()); break;
        case Comes::BeforeOwnHandler:
          gtk_tree_view_set_model(GTK_TREE_VIEW(treeView), log.c());
          Gtk::onTreeModelRowInserted(log.store, [](const Gtk::TreePath&, const Row&) {});
          break;
        case Comes::IconView:
          gtk_icon_view_set_model(GTK_ICON_VIEW(iconView), log.c());
          gtk_icon_view_set_text_column(GTK_ICON_VIEW(iconView), 0);
          break;
        case Comes::ComboBox: gtk_combo_box_set_model(GTK_COMBO_BOX(comboBox), log.c()); break;
        case Comes::Filter:
        case Comes::Sort: {
          GtkTreeModel* model = c.comes == Comes::Filter ? gtk_tree_model_filter_new(log.c(), nullptr)
                                                         : gtk_tree_model_sort_new_with_model(log.c());
          gtk_tree_view_set_model(GTK_TREE_VIEW(treeView), model);
          g_object_unref(model);
          break;
        }
        case Comes::Completion:
          gtk_entry_completion_set_model(completion, log.c());
          gtk_entry_completion_set_text_column(completion, 0);
          gtk_entry_completion_set_minimum_key_length(completion, 0);
          gtk_entry_completion_complete(completion);
          break;
        case Comes::ByLibrary: Gtk::treeViewSetModel(unplaced, log.store); break;
        case Comes::PutInWindow:
        case Comes::BoxPutInWindow: log.pack(sunk); break;
        case Comes::AddedUnshown:
        case Comes::BoxAddedUnshown: gtk_container_add(GTK_CONTAINER(scrolled), sunk); break;
        case Comes::MovedUnderFilter: {
          GtkTreeModel* filter = gtk_tree_model_filter_new(log.c(), nullptr);
          gtk_tree_view_set_model(GTK_TREE_VIEW(treeView), filter);
          g_object_unref(filter);
          break;
        }
        case Comes::WhileAnotherIsJudged: {
          Log other;
          ASSERT_EQ(other.writeNewRow(), none);
          gtk_tree_view_set_model(GTK_TREE_VIEW(treeView), log.c());
          ASSERT_EQ(other.writeNewRow(), none);
          break;
        }
        case Comes::FilterByName:
          lb::setObjectPropertyObject(lb::refObject<Gtk::TreeView>(GTK_TREE_VIEW(treeView)), "model", unshown);
          break;
        case Comes::FilterToComboBox:
          Gtk::comboBoxSetModel(lb::refObject<Gtk::ComboBox>(GTK_COMBO_BOX(comboBox)), unshown);
          break;
      }
    });
    turn();
    if (c.removes) {
      EXPECT_EQ(log.removeNewRow(), refusedAs("listStoreRemove"));
    } else {
      EXPECT_EQ(log.appendAnother(), refusedAs("listStoreAppend"));
    }
    if (sunk != nullptr) g_object_unref(sunk);
  }
}

// A tree view given the store inside the handler's run, after a judgement
// there found no listener, is not told of that run's row: the handler's
// prepend puts a row in where it holds rows. It hears the prepend, after the
// handler's own call for it: from there, an append past the rows it holds
// breaks it (the tree view's tree aborts in C) and is refused.
TEST(ListenerSearch, AViewGivenTheStoreInsideTheHandlersOwnRunIsFoundThere) {
  Log log;
  GtkWidget* view = textView(nullptr);
  log.pack(view);
  // A second handler, connected before the view too, appends from its
  // call for the prepended row.
  bool prepending = false;
  std::vector<std::string> nested;
  CountKept keepingCount(log.c());
  Gtk::onTreeModelRowInserted(log.store, [&](const Gtk::TreePath&, const Row&) {
    if (!std::exchange(prepending, false)) return;
    try {
      Gtk::listStoreAppend(log.store);
    } catch (const lb::Error& e) {
      nested.push_back(e.operation());
    }
  });
  EXPECT_EQ(log.append([&](const Row& row) {
    Gtk::listStoreSetValue(log.store, row, 0, lb::toGValue(std::string("new")));
    keepingCount([&] { gtk_tree_view_set_model(GTK_TREE_VIEW(view), log.c()); });
    prepending = true;
    Gtk::listStorePrepend(log.store);
  }),
            none);
  EXPECT_EQ(nested, refusedAs("listStoreAppend"));
}

// A view a C part gave the store in no window, put in the window and shown
// inside a later handler's run (a page shown on demand): its handler is
// older than the run, so it has yet to hear the run's row, however freshly
// shown, and an append past the rows it holds (the tree view's tree aborts
// in C) is refused there; inside a box, or alone. One the handler makes
// and shows there joined inside the emission, hears none of it, and the
// append is taken, as C takes it.
TEST(ListenerSearch, AViewOfTheStoreShownInsideALaterRunHasYetToHearIt) {
  for (const bool inBox : {false, true}) {
    SCOPED_TRACE(inBox ? "inside a box" : "alone");
    Log log;
    GtkWidget* view = textView(log.c());
    GtkWidget* sunk = GTK_WIDGET(g_object_ref_sink(inBox ? gtk_box_new(GTK_ORIENTATION_VERTICAL, 0) : view));
    if (inBox) gtk_container_add(GTK_CONTAINER(sunk), view);
    ASSERT_EQ(log.writeNewRow(), none);
    EXPECT_EQ(log.append([&](const Row&) {
      log.show(sunk);
      Gtk::listStoreAppend(log.store);
    }),
              refusedAs("listStoreAppend"));
    g_object_unref(sunk);
  }
  Log log;
  ASSERT_EQ(log.writeNewRow(), none);
  EXPECT_EQ(log.append([&](const Row&) {
    log.show(textView(log.c()));
    Gtk::listStoreAppend(log.store);
  }),
            none);
}

// A listener found by a judgement that has gone by the next (destroyed,
// given another model or none, a filter let go of by its view) hears
// nothing more: the change that broke it is taken.
TEST(ListenerSearch, AListenerGoneSinceTheLastJudgementIsNoLongerJudged) {
  enum class Goes { Destroyed, GivenAnother, GivenNone, FilterLetGo };
  const char* const names[] = {"a tree view destroyed", "a tree view given another store", "a tree view given no model",
                               "a filter its tree view lets go of"};
  for (const Goes goes : {Goes::Destroyed, Goes::GivenAnother, Goes::GivenNone, Goes::FilterLetGo}) {
    SCOPED_TRACE(names[static_cast<int>(goes)]);
    Log log;
    CountKept keepingCount(log.c());
    GtkTreeModel* filter = goes == Goes::FilterLetGo ? gtk_tree_model_filter_new(log.c(), nullptr) : nullptr;
    GtkWidget* view = textView(filter != nullptr ? filter : log.c());
    if (filter != nullptr) g_object_unref(filter);
    log.pack(view);
    const bool removes = goes == Goes::FilterLetGo;
    EXPECT_EQ(removes ? log.removeNewRow() : log.appendAnother(),
              refusedAs(removes ? "listStoreRemove" : "listStoreAppend"));
    GtkListStore* other = gtk_list_store_new(1, G_TYPE_STRING);
    keepingCount([&] {
      switch (goes) {
        case Goes::Destroyed: gtk_widget_destroy(view); break;
        case Goes::GivenAnother: gtk_tree_view_set_model(GTK_TREE_VIEW(view), GTK_TREE_MODEL(other)); break;
        case Goes::GivenNone:
        case Goes::FilterLetGo: gtk_tree_view_set_model(GTK_TREE_VIEW(view), nullptr); break;
      }
    });
    g_object_unref(other);
    turn();
    EXPECT_EQ(removes ? log.removeNewRow() : log.appendAnother(), none);
  }
}

// The program's own deletion of a top-level path the store lacks is refused
// where an icon view listens (it looks the path's item up and crashes), as
// the icon view comes and goes after the last such judgement.
TEST(ListenerSearch, AnOwnDeletionIsJudgedByTheIconViewListeningNow) {
  Log log;
  log.pack(textView(log.c()));
  GtkWidget* icons = gtk_icon_view_new();
  log.pack(icons);
  const Gtk::TreePath lacking = Gtk::treePathNewFromString("5");
  CountKept keepingCount(log.c());
  // A tree view passes the path by.
  Gtk::treeModelRowDeleted(log.store, lacking);
  keepingCount([&] { gtk_icon_view_set_model(GTK_ICON_VIEW(icons), log.c()); });
  EXPECT_THROW(Gtk::treeModelRowDeleted(log.store, lacking), lb::Error);
  keepingCount([&] { gtk_icon_view_set_model(GTK_ICON_VIEW(icons), nullptr); });
  Gtk::treeModelRowDeleted(log.store, lacking);
  turn();
}

// An icon view destroyed, then given the store through the library (by its
// setter or by name), is in no window and no longer the view it was: it
// listens all the same, and the same deletion is refused (C: SIGSEGV).
TEST(ListenerSearch, AnIconViewDestroyedThenGivenTheStoreIsFound) {
  for (const bool byName : {false, true}) {
    SCOPED_TRACE(byName ? "by name" : "by its setter");
    Log log;
    const Gtk::IconView icons = Gtk::iconViewNew();
    log.pack(GTK_WIDGET(cOf(icons)));
    Gtk::iconViewSetModel(icons, std::nullopt);
    Gtk::widgetDestroy(icons);
    if (byName) lb::setObjectPropertyObject(icons, "model", Gtk::TreeModel(log.store));
    else Gtk::iconViewSetModel(icons, Gtk::TreeModel(log.store));
    EXPECT_THROW(Gtk::treeModelRowDeleted(log.store, Gtk::treePathNewFromString("5")), lb::Error);
    Gtk::iconViewSetModel(icons, std::nullopt);
  }
}

// An entry completion given the store in C before it has an entry owns a
// filter whose owner a judgement finds in no entry and none the library
// noted. Set on an entry in C once that judgement is made, it has matched
// no key: its filter answers no of the new row without reading it, and the
// row's removal is taken, as C takes it (refused where it has completed a
// text, as the completion's).
TEST(ListenerSearch, ACompletionSetOnAnEntryAfterAJudgementIsFoundAsItsFiltersOwner) {
  for (const bool keyed : {false, true}) {
    SCOPED_TRACE(keyed ? "a completion that has completed the empty text" : "a completion that has matched no key");
    Log log;
    GtkEntryCompletion* completion = gtk_entry_completion_new();
    gtk_entry_completion_set_model(completion, log.c());
    gtk_entry_completion_set_text_column(completion, 0);
    gtk_entry_completion_set_minimum_key_length(completion, 0);
    // The oldest row trimmed: the filter's owner is asked, and taken.
    ASSERT_EQ(log.trimOldest(), none);
    GtkWidget* entry = gtk_entry_new();
    log.pack(entry);
    gtk_entry_set_completion(GTK_ENTRY(entry), completion);
    if (keyed) gtk_entry_completion_complete(completion);
    turn();
    EXPECT_EQ(log.removeNewRow(), keyed ? refusedAs("listStoreRemove") : none);
    g_object_unref(completion);
  }
}

// A view walked by another store's search while it showed another model is
// given the store (or a model over it) in C before the store's first
// judgement: that search found it listening elsewhere, and the store's
// first finds it here, the other model let go of (and finalized) between
// or not.
TEST(ListenerSearch, AViewWalkedUnderAnotherModelThenGivenTheStoreIsFoundByItsFirstJudgement) {
  enum class Shows { TreeView, IconView, ComboBox, SortOverFilter, AfterFinalized };
  struct Case {
    Shows shows;
    const char* name;
    bool removes;  // broken by the new row's removal, not by an insertion
  };
  const Case cases[] = {
      {Shows::TreeView, "a tree view of another store given the store", false},
      {Shows::IconView, "an icon view of another store given the store", false},
      {Shows::ComboBox, "a combo box of another store given the store", true},
      {Shows::SortOverFilter, "a tree view of a filter over another store given a sort model over the store", false},
      {Shows::AfterFinalized, "a tree view given no model, its store finalized, then given the store", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log walking;
    Log log;
    GtkListStore* another = gtk_list_store_new(1, G_TYPE_STRING);
    GtkTreeModel* shown = GTK_TREE_MODEL(another);
    if (c.shows == Shows::SortOverFilter) shown = gtk_tree_model_filter_new(GTK_TREE_MODEL(another), nullptr);
    GtkWidget* view = c.shows == Shows::IconView   ? gtk_icon_view_new_with_model(shown)
                      : c.shows == Shows::ComboBox ? gtk_combo_box_new_with_model(shown)
                                                   : textView(shown);
    if (shown != GTK_TREE_MODEL(another)) g_object_unref(shown);
    walking.pack(view);
    // The other store's first judgement walks every view, this one showing
    // the other model.
    ASSERT_EQ(walking.writeNewRow(), none);
    if (c.shows == Shows::AfterFinalized) gtk_tree_view_set_model(GTK_TREE_VIEW(view), nullptr);
    g_object_unref(another);
    CountKept keepingCount(log.c());
    keepingCount([&] {
      switch (c.shows) {
        case Shows::TreeView:
        case Shows::AfterFinalized: gtk_tree_view_set_model(GTK_TREE_VIEW(view), log.c()); break;
        case Shows::IconView:
          gtk_icon_view_set_model(GTK_ICON_VIEW(view), log.c());
          gtk_icon_view_set_text_column(GTK_ICON_VIEW(view), 0);
          break;
        case Shows::ComboBox: gtk_combo_box_set_model(GTK_COMBO_BOX(view), log.c()); break;
        case Shows::SortOverFilter: {
          GtkTreeModel* sort = gtk_tree_model_sort_new_with_model(log.c());
          gtk_tree_view_set_model(GTK_TREE_VIEW(view), sort);
          g_object_unref(sort);
          break;
        }
      }
    });
    turn();
    if (c.removes) {
      EXPECT_EQ(log.removeNewRow(), refusedAs("listStoreRemove"));
    } else {
      EXPECT_EQ(log.appendAnother(), refusedAs("listStoreAppend"));
    }
  }
}

// A judgement asks GLib nothing of a handler that may be gone, and prints
// nothing where C prints nothing: a view in a window given no model, the
// store filled and given back in C between two judged writes (the bulk
// load's idiom, three rounds; the view's handlers are new each time); a C
// part's handler of the store's "row-inserted" whose data is a view
// showing a filter of the store (not a listener of the store), connected
// and later disconnected; GTK's own view of the store, given another model
// and the store again in C beside it. Each with many handler ids issued
// elsewhere between two writes, or none. Each listener is judged as it
// listens at the end: the view's append past its rows, the filter's
// removal of the new row, refused; the new row's write, taken by the view
// and refused before the filter, which shows every row and takes the write
// of the last row for a row it never held (in C, the freed row it keeps
// is read once the store's rows are removed).
TEST(ListenerSearch, AJudgementAsksNothingOfAHandlerGoneAndPrintsNothing) {
  enum class Shape { BulkLoad, FilterViewAsData, ViewGivenAnotherAndBack };
  struct Case {
    Shape shape;
    const char* name;
  };
  const Case cases[] = {
      {Shape::BulkLoad, "a view given no model, the store filled and given back, in C"},
      {Shape::FilterViewAsData, "a C handler whose data is a filter's view, later disconnected"},
      {Shape::ViewGivenAnotherAndBack, "a view given another store and the store again, in C"},
  };
  ::GObject* elsewhere = static_cast<::GObject*>(g_object_new(G_TYPE_OBJECT, nullptr));
  const auto issueElsewhere = [elsewhere] {
    for (int i = 0; i < 200; ++i) g_signal_handler_disconnect(elsewhere, g_signal_connect(elsewhere, "notify", G_CALLBACK(+[] {}), nullptr));
  };
  for (const auto& [c, issued] : {std::pair{cases[0], false}, {cases[0], true}, {cases[1], false}, {cases[1], true},
                                  {cases[2], false}, {cases[2], true}}) {
    SCOPED_TRACE(std::string(c.name) + (issued ? ", handler ids issued elsewhere between" : ""));
    Log log;
    const bool filtered = c.shape == Shape::FilterViewAsData;
    GtkTreeModel* filter = filtered ? gtk_tree_model_filter_new(log.c(), nullptr) : nullptr;
    GtkWidget* view = textView(filtered ? filter : log.c());
    if (filter != nullptr) g_object_unref(filter);
    log.pack(view);
    GtkListStore* another = gtk_list_store_new(1, G_TYPE_STRING);
    GtkMessages messages;
    const std::vector<std::string> written = filtered ? refusedAs("listStoreSetValue") : none;
    ASSERT_EQ(log.writeNewRow(), written);
    gulong scrolling = 0;
    for (int round = 0; round < 3; ++round) {
      switch (c.shape) {
        case Shape::BulkLoad:
          gtk_tree_view_set_model(GTK_TREE_VIEW(view), nullptr);
          for (int i = 0; i < 3; ++i) {
            gtk_list_store_insert_with_values(GTK_LIST_STORE(log.c()), nullptr, -1, 0, "loaded", -1);
          }
          gtk_tree_view_set_model(GTK_TREE_VIEW(view), log.c());
          break;
        case Shape::FilterViewAsData:
          if (round == 0) {
            scrolling = g_signal_connect(log.c(), "row-inserted",
                                         G_CALLBACK(+[](GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer) {}), view);
          } else if (round == 1) {
            g_signal_handler_disconnect(log.c(), scrolling);
          }
          break;
        case Shape::ViewGivenAnotherAndBack:
          gtk_tree_view_set_model(GTK_TREE_VIEW(view), GTK_TREE_MODEL(another));
          gtk_tree_view_set_model(GTK_TREE_VIEW(view), log.c());
          break;
      }
      if (issued) issueElsewhere();
      EXPECT_EQ(log.writeNewRow(), written);
      if (issued) issueElsewhere();
      EXPECT_EQ(log.writeNewRow(), written);
    }
    EXPECT_EQ(messages.texts, std::vector<std::string>{});
    if (filtered) {
      EXPECT_EQ(log.removeNewRow(), refusedAs("listStoreRemove"));
    } else {
      EXPECT_EQ(log.appendAnother(), refusedAs("listStoreAppend"));
    }
    EXPECT_EQ(messages.texts, std::vector<std::string>{});
    g_object_unref(another);
  }
  g_object_unref(elsewhere);
}

// A C part's handler of the store's "row-inserted" whose data is the view
// (connected plainly, with the view as its object, or swapped), connected
// before the program's handler and before the view is given the store, is
// not taken for the view's own: the view has yet to hear of the new row as
// the program's handler runs, and its append past the rows the view holds
// (the tree view's tree aborts in C) is refused, as it is with no such
// handler. So it is where the view was given the store through the
// library.
TEST(ListenerSearch, AHandlerWithTheViewAsItsDataIsNotTakenForTheViews) {
  enum class Connected { None, Plainly, AsObject, Swapped };
  const char* const names[] = {"no C handler", "g_signal_connect", "g_signal_connect_object",
                               "g_signal_connect_swapped"};
  const auto scroll = G_CALLBACK(+[](GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer) {});
  for (const bool byLibrary : {false, true}) {
    for (const Connected connected : {Connected::None, Connected::Plainly, Connected::AsObject, Connected::Swapped}) {
      SCOPED_TRACE(std::string(names[static_cast<int>(connected)]) + (byLibrary ? ", given by the library" : ""));
      const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
      auto* raw = GTK_TREE_MODEL(cOf(store));
      for (int i = 0; i < 3; ++i) Gtk::listStoreAppend(store);
      GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      GtkWidget* view = textView(nullptr);
      gtk_container_add(GTK_CONTAINER(window), view);
      switch (connected) {
        case Connected::None: break;
        case Connected::Plainly: g_signal_connect(raw, "row-inserted", scroll, view); break;
        case Connected::AsObject: g_signal_connect_object(raw, "row-inserted", scroll, view, GConnectFlags{}); break;
        case Connected::Swapped: g_signal_connect_swapped(raw, "row-inserted", scroll, view); break;
      }
      bool appending = false;
      std::vector<std::string> refused;
      Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Row&) {
        if (!std::exchange(appending, false)) return;
        try {
          Gtk::listStoreAppend(store);
        } catch (const lb::Error& e) {
          refused.push_back(e.operation());
        }
      });
      if (byLibrary) {
        Gtk::treeViewSetModel(lb::refObject<Gtk::TreeView>(GTK_TREE_VIEW(view)), store);
      } else {
        gtk_tree_view_set_model(GTK_TREE_VIEW(view), raw);
      }
      gtk_widget_show_all(window);
      turn();
      appending = true;
      Gtk::listStoreAppend(store);
      EXPECT_EQ(refused, refusedAs("listStoreAppend"));
      gtk_widget_destroy(window);
      turn();
    }
  }
}

// Once a store is judged, and views are watched coming to windows, the
// three listening classes still hold GObject's own dispatch of changed
// properties and no class function of "notify", "parent-set" or
// "hierarchy-changed": GLib tells such a widget's property to no one where
// nothing listens on "notify", and passes by the other two signals, for a
// C part's views as for the program's.
TEST(ListenerSearch, TheListeningClassesKeepGLibsPathsOfSignalsNothingHears) {
  Log log;
  GtkWidget* view = textView(log.c());
  log.pack(view);
  ASSERT_EQ(log.appendAnother(), refusedAs("listStoreAppend"));
  const auto* object = G_OBJECT_CLASS(g_type_class_peek(G_TYPE_OBJECT));
  for (const GType type : {GTK_TYPE_TREE_VIEW, GTK_TYPE_ICON_VIEW, GTK_TYPE_COMBO_BOX}) {
    SCOPED_TRACE(g_type_name(type));
    auto* klass = static_cast<GtkWidgetClass*>(g_type_class_ref(type));
    const auto* asObject = reinterpret_cast<const GObjectClass*>(klass);
    EXPECT_EQ(asObject->dispatch_properties_changed, object->dispatch_properties_changed);
    EXPECT_EQ(asObject->notify, nullptr);
    EXPECT_EQ(klass->parent_set, nullptr);
    EXPECT_EQ(klass->hierarchy_changed, nullptr);
    g_type_class_unref(klass);
  }
}

namespace {

// A tree view whose walk of its children hands the class above a function
// of its own, which calls the one it was given: a subclass of a program's,
// through which GTK's walk telling it of a new hierarchy comes to the
// library's under another function. Made once GTK's classes are watched.
struct HandedWalk {
  GtkCallback callback;
  gpointer data;
};

void handOn(GtkWidget* child, gpointer data) {
  const auto* handed = static_cast<const HandedWalk*>(data);
  handed->callback(child, handed->data);
}

gpointer wrappingParent = nullptr;

void wrappingForall(GtkContainer* container, gboolean internals, GtkCallback callback, gpointer data) {
  HandedWalk handed{callback, data};
  GTK_CONTAINER_CLASS(wrappingParent)->forall(container, internals, handOn, &handed);
}

GType wrappingTreeViewType() {
  static const GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(GtkTreeViewClass);
    info.class_init = [](gpointer klass, gpointer) {
      wrappingParent = g_type_class_peek_parent(klass);
      GTK_CONTAINER_CLASS(klass)->forall = wrappingForall;
    };
    info.instance_size = sizeof(GtkTreeView);
    return g_type_register_static(GTK_TYPE_TREE_VIEW, "LumoTestWrappingTreeView", &info, GTypeFlags{});
  }();
  return type;
}

}  // namespace

// A tree view of the store in a box in no window, never shown, whose
// children were walked there (GTK passing a style or a sensitivity down, a
// C part's own walk), then added to a container of a window and never
// shown, is found as one walked by nothing before: those walks, which ask
// nothing of a view in no window, leave GTK's telling it of its new
// hierarchy asked. So is one whose class's walk hands GTK's function on
// under its own.
TEST(ListenerSearch, AViewWalkedInNoWindowIsFoundAsItComesIntoOne) {
  enum class Walk { None, Style, Sensitivity, Own, WrappingClass };
  const char* const names[] = {"walked by nothing", "its style reset", "its box made insensitive and sensitive",
                               "its children walked by a C part", "of a class whose walk hands on its own function"};
  for (const Walk walk : {Walk::None, Walk::Style, Walk::Sensitivity, Walk::Own, Walk::WrappingClass}) {
    SCOPED_TRACE(names[static_cast<int>(walk)]);
    Log log;
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    log.pack(scrolled);
    ASSERT_EQ(log.writeNewRow(), none);
    GtkWidget* view = walk == Walk::WrappingClass ? GTK_WIDGET(g_object_new(wrappingTreeViewType(), nullptr))
                                                  : gtk_tree_view_new();
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                                nullptr);
    GtkWidget* box = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
    gtk_container_add(GTK_CONTAINER(box), view);
    CountKept keepingCount(log.c());
    keepingCount([&] { gtk_tree_view_set_model(GTK_TREE_VIEW(view), log.c()); });
    for (int i = 0; i < 2; ++i) {
      switch (walk) {
        case Walk::None:
        case Walk::WrappingClass: break;
        case Walk::Style: gtk_widget_reset_style(box); break;
        case Walk::Sensitivity: gtk_widget_set_sensitive(box, i != 0); break;
        case Walk::Own: gtk_container_forall(GTK_CONTAINER(view), +[](GtkWidget*, gpointer) {}, nullptr); break;
      }
    }
    keepingCount([&] { gtk_container_add(GTK_CONTAINER(scrolled), box); });
    turn();
    EXPECT_EQ(log.appendAnother(), refusedAs("listStoreAppend"));
    g_object_unref(box);
  }
}
