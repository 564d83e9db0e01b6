// A listener that joins a store inside one of its insertions, given the
// store or made over it from the store's "row-inserted" handler: GLib calls
// no handler connected after an emission began, and the listener took in
// the store's rows as they stood, the new row among them. A change from the
// handler after that is taken, as in C; the same listener given the store
// before the insertion has yet to hear and the change is refused.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "ListenerOrderCases.hpp"
#include "Lumo/Gtk.hpp"
#include "ShownWindow.hpp"
#include "../support/GtkMessages.hpp"

namespace {

using LumoTest::ListenerOrderCases::Store;

// How the listener comes to the store.
enum class Joins {
  TreeViewGiven,   // a tree view in a window given the store by its setter
  TreeViewMade,    // a tree view made with the store
  IconViewGiven,   // an icon view in a window given the store
  SortMade,        // a sort model made over the store, shown by nothing
  FilterMade,      // a filter made over the store, shown by nothing
  ShownSortMade,   // a sort model made over the store, given to a tree view
};

const char* nameOf(Joins joins) {
  static const char* const names[] = {"a tree view given the store", "a tree view made with the store",
                                      "an icon view given the store", "a sort model made over the store",
                                      "a filter made over the store", "a sort model made over the store and shown"};
  return names[static_cast<int>(joins)];
}

// When: inside the handler before its append, before the insertion, or
// before it and given the same store again inside (a setter then connects
// nothing).
enum class When { Inside, Before, GivenAgain };

struct Case {
  Joins joins;
  When when;
  bool tree;
};

// The listener of a case, in a window of its own.
class Listening {
 public:
  explicit Listening(Joins joins) : joins_(joins) {
    if (joins == Joins::IconViewGiven) {
      icons_ = Gtk::iconViewNew();
      Gtk::iconViewSetTextColumn(*icons_, 0);
      window_.show(*icons_);
    } else {
      view_ = Gtk::treeViewNew();
      window_.show(*view_);
    }
  }

  void join(const Gtk::TreeModel& store) {
    switch (joins_) {
      case Joins::TreeViewGiven: Gtk::treeViewSetModel(*view_, store); break;
      case Joins::TreeViewMade: made_ = Gtk::treeViewNewWithModel(store); break;
      case Joins::IconViewGiven: Gtk::iconViewSetModel(*icons_, store); break;
      case Joins::SortMade: model_ = Gtk::TreeModel(Gtk::treeModelSortNewWithModel(store)); break;
      case Joins::FilterMade: model_ = Gtk::treeModelFilterNew(store, std::nullopt); break;
      case Joins::ShownSortMade:
        model_ = Gtk::TreeModel(Gtk::treeModelSortNewWithModel(store));
        Gtk::treeViewSetModel(*view_, *model_);
        break;
    }
  }
  // Given again: only a setter can be called twice.
  void joinAgain(const Gtk::TreeModel& store) {
    if (joins_ == Joins::TreeViewGiven || joins_ == Joins::IconViewGiven) join(store);
  }
  // The rows a model made over the store shows (-1: none made).
  int rowsShown() const { return model_ ? Gtk::treeModelIterNChildren(*model_, std::nullopt) : -1; }

 private:
  Joins joins_;
  std::optional<Gtk::TreeView> view_;
  std::optional<Gtk::TreeView> made_;
  std::optional<Gtk::IconView> icons_;
  std::optional<Gtk::TreeModel> model_;
  ShownWindow window_;  // last, so that it is destroyed before the wrappers above go
};

struct Outcome {
  bool refused = false;
  std::string refusal;
  int storeRows = 0;
  int shown = -1;
};

Outcome run(const Case& c) {
  const Store store(c.tree);
  Listening listening(c.joins);
  Outcome outcome;
  int depth = 0;
  Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
    if (depth++ == 0) {
      try {
        if (c.when == When::Inside) listening.join(store.model());
        if (c.when == When::GivenAgain) listening.joinAgain(store.model());
        store.append();
      } catch (const Lumo::Base::Error& e) {
        outcome.refused = true;
        outcome.refusal = e.what();
      }
    }
    --depth;
  });
  if (c.when != When::Inside) listening.join(store.model());
  store.append();
  while (gtk_events_pending()) gtk_main_iteration();
  outcome.storeRows = Gtk::treeModelIterNChildren(store.model(), std::nullopt);
  outcome.shown = listening.rowsShown();
  return outcome;
}

TEST(ListenerJoin, AListenerJoiningInsideTheInsertionHasHeardAndOneGivenTheStoreBeforeHasNot) {
  for (const bool tree : {false, true}) {
    for (const Joins joins : {Joins::TreeViewGiven, Joins::TreeViewMade, Joins::IconViewGiven, Joins::SortMade,
                              Joins::FilterMade, Joins::ShownSortMade}) {
      for (const When when : {When::Inside, When::Before, When::GivenAgain}) {
        const Case c{joins, when, tree};
        const std::string name = std::string(nameOf(joins)) + (tree ? " (tree store)" : " (list store)") +
                                 (when == When::Inside ? ", inside" : when == When::Before ? ", before" : ", again");
        SCOPED_TRACE(name);
        const GtkMessages messages;
        const Outcome outcome = run(c);
        if (when == When::Inside) {
          // C: no message, valgrind clean, every model made shows the five rows.
          EXPECT_FALSE(outcome.refused) << outcome.refusal;
          EXPECT_EQ(outcome.storeRows, 5);
          if (outcome.shown >= 0) {
            EXPECT_EQ(outcome.shown, 5);
          }
          EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
        } else {
          // C: a view's tree aborts, the shown sort model warns, and the
          // unshown models count a row twice.
          EXPECT_TRUE(outcome.refused);
          EXPECT_NE(outcome.refusal.find("has heard of the new row"), std::string::npos) << outcome.refusal;
        }
      }
    }
  }
}

}  // namespace
