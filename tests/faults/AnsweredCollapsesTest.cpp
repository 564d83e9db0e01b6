// The answer GTK is given to "test-collapse-row" once the handler has
// collapsed the row asked about, or a row above it, and answers false.
// GTK goes on from its node of the row into the row's level of children:
// C under valgrind is clean where the handler collapsed the row itself and
// expanded it again (GTK collapses the new level), and breaks everywhere
// else (GTK's critical "_gtk_rbtree_contains: assertion 'tree != NULL'",
// then reads of freed memory or a crash), a collapse above having freed
// the node whatever follows. There GTK is answered true in the handler's
// place and reads nothing more: the program goes on, no refusal left to
// reach GTK's C frames (tests/ends/AnsweredCollapses.cpp runs the
// program to its end under valgrind).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "InChild.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

enum class Call { CollapseAll, CollapseTop, CollapseChild };
enum class Change { AllThenAsked, AskedThenAsked, AboveThenAsked, AllThenToAsked, Asked, All, Above };

Gtk::TreePath pathOf(const char* text) { return Gtk::treePathNewFromString(text); }

// Three top-level rows, each with a child that has a child, all expanded.
Gtk::TreeView expandedView() {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 3; ++i) {
    Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, std::nullopt)));
  }
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  Gtk::treeViewExpandAll(view);
  return view;
}

struct Case {
  const char* what;
  Call call;
  Change change;
  bool goesOn;  // C: GTK collapses the row on from the answer of false, cleanly
};

// The program: the handler of the first leave asked for the row makes the
// change and answers false. What followed: the operation refused, if any;
// how often GTK told the row collapsed after the answer; whether the view
// shows it expanded at the end.
std::string runCase(const Case& c) {
  const Gtk::TreeView view = expandedView();
  const char* asked = c.call == Call::CollapseChild ? "1:0" : "1";
  bool handled = false, answered = false;
  int toldAfter = 0;
  std::string refused;
  Gtk::onTreeViewTestCollapseRow(view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
    if (handled || Gtk::treePathToString(path) != asked) return false;
    handled = true;
    try {
      switch (c.change) {
        case Change::AllThenAsked: Gtk::treeViewCollapseAll(view); Gtk::treeViewExpandRow(view, path, false); break;
        case Change::AskedThenAsked:
          Gtk::treeViewCollapseRow(view, path);
          Gtk::treeViewExpandRow(view, path, false);
          break;
        case Change::AboveThenAsked:
          Gtk::treeViewCollapseRow(view, pathOf("1"));
          Gtk::treeViewExpandToPath(view, path);
          break;
        case Change::AllThenToAsked: Gtk::treeViewCollapseAll(view); Gtk::treeViewExpandToPath(view, path); break;
        case Change::Asked: Gtk::treeViewCollapseRow(view, path); break;
        case Change::All: Gtk::treeViewCollapseAll(view); break;
        case Change::Above: Gtk::treeViewCollapseRow(view, pathOf("1")); break;
      }
    } catch (const lb::Error& e) {
      refused += e.operation() + " ";
    }
    answered = true;
    return false;
  });
  Gtk::onTreeViewRowCollapsed(view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
    if (answered && Gtk::treePathToString(path) == asked) ++toldAfter;
  });
  switch (c.call) {
    case Call::CollapseAll: Gtk::treeViewCollapseAll(view); break;
    case Call::CollapseTop: Gtk::treeViewCollapseRow(view, pathOf("1")); break;
    case Call::CollapseChild: Gtk::treeViewCollapseRow(view, pathOf("1:0")); break;
  }
  const std::string outcome = refused + "told after the answer " + std::to_string(toldAfter) +
                              (Gtk::treeViewRowExpanded(view, pathOf(asked)) ? ", expanded" : ", collapsed");
  // The program goes on with the view.
  Gtk::treeViewExpandAll(view);
  Gtk::treeViewCollapseAll(view);
  return outcome;
}

// The case in a child of its own, its standard error read: what runCase
// answered, or how the child ended, and any critical GTK printed.
std::string outcomeInChild(const Case& c) {
  int errors[2];
  if (::pipe(errors) != 0) return "(no pipe)";
  const std::string answer = refusalInChild([&] {
    ::dup2(errors[1], STDERR_FILENO);
    ::close(errors[0]);
    throw lb::Error("-", runCase(c));
  });
  ::close(errors[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(errors[0]);
  return text.find("CRITICAL") != std::string::npos ? answer + " (with a critical: " + text + ")" : answer;
}

}  // namespace

TEST(AnsweredCollapses, GtkGoesOnFromFalseWhereItStaysSoundAndIsAnsweredTrueElsewhere) {
  using enum Call;
  using enum Change;
  const std::vector<Case> cases = {
      {"all collapsed inside the collapse of all, the row asked about expanded again", CollapseAll, AllThenAsked,
       true},
      {"the row collapsed and expanded again, inside the collapse of all", CollapseAll, AskedThenAsked, true},
      {"all collapsed inside the collapse of all", CollapseAll, All, false},
      {"all collapsed and the row expanded again, inside the collapse of the row", CollapseTop, AllThenAsked, true},
      {"the row collapsed inside its collapse", CollapseTop, Asked, false},
      {"a child row collapsed and expanded again, inside its collapse", CollapseChild, AskedThenAsked, true},
      {"the child row collapsed inside its collapse", CollapseChild, Asked, false},
      {"the row above collapsed, then expanded to the child, inside the child's collapse", CollapseChild,
       AboveThenAsked, false},
      {"all collapsed, then expanded to the child, inside the child's collapse", CollapseChild, AllThenToAsked, false},
      {"the row above collapsed inside the child's collapse", CollapseChild, Above, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Where C goes on cleanly, GTK collapses the row again and tells it;
    // elsewhere it reads nothing more, the row as the handler left it.
    const bool expandedByHandler = c.change == AllThenAsked || c.change == AskedThenAsked ||
                                   c.change == AboveThenAsked || c.change == AllThenToAsked;
    const std::string expected = c.goesOn ? "told after the answer 1, collapsed"
                                          : std::string("told after the answer 0, ") +
                                                (expandedByHandler ? "expanded" : "collapsed");
    EXPECT_EQ(outcomeInChild(c), expected);
  }
}

namespace {

// A builder's handler of "test-collapse-row", in the C form GTK calls: it
// collapses all through the library, expands the row asked about again or
// leaves it, and answers false.
struct BuiltAnswer {
  bool again = false;
  bool handled = false, answered = false;
  int toldAfter = 0;
  std::string refused;
} built;

gboolean onAsked(GtkTreeView* view, GtkTreeIter*, GtkTreePath* path, gpointer) {
  if (built.handled || gtk_tree_path_get_depth(path) != 1 || gtk_tree_path_get_indices(path)[0] != 1) return FALSE;
  built.handled = true;
  const Gtk::TreeView shown = lb::refObject<Gtk::TreeView>(view);
  try {
    Gtk::treeViewCollapseAll(shown);
    if (built.again) Gtk::treeViewExpandRow(shown, pathOf("1"), false);
  } catch (const lb::Error& e) {
    built.refused += e.operation() + " ";
  }
  built.answered = true;
  return FALSE;
}

std::string runBuilt(bool again) {
  built = BuiltAnswer{};
  built.again = again;
  const Gtk::Builder builder = Gtk::builderNewFromString(
      "<interface><object class=\"GtkTreeView\" id=\"view\">"
      "<signal name=\"test-collapse-row\" handler=\"onAsked\"/></object></interface>",
      -1);
  gtk_builder_add_callback_symbol(GTK_BUILDER(lb::unsafeManagedPtrCastPtr(builder)), "onAsked", G_CALLBACK(onAsked));
  Gtk::builderConnectSignals(builder, nullptr);
  const Gtk::TreeView view = lb::unsafeCastTo<Gtk::TreeView>(*Gtk::builderGetObject(builder, "view"));
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 3; ++i) {
    Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, std::nullopt)));
  }
  Gtk::treeViewSetModel(view, Gtk::TreeModel(store));
  Gtk::treeViewExpandAll(view);
  Gtk::onTreeViewRowCollapsed(view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
    if (built.answered && Gtk::treePathToString(path) == "1") ++built.toldAfter;
  });
  Gtk::treeViewCollapseAll(view);
  return built.refused + "told after the answer " + std::to_string(built.toldAfter) +
         (Gtk::treeViewRowExpanded(view, pathOf("1")) ? ", expanded" : ", collapsed");
}

}  // namespace

// A builder's handler is answered as one connected through the binding:
// the library reads its answer as it returns.
TEST(AnsweredCollapses, ABuildersHandlerIsAnsweredAsTheBindingsIs) {
  for (const bool again : {true, false}) {
    SCOPED_TRACE(again ? "the row expanded again" : "the row left collapsed");
    int errors[2];
    ASSERT_EQ(::pipe(errors), 0);
    const std::string answer = refusalInChild([&] {
      ::dup2(errors[1], STDERR_FILENO);
      ::close(errors[0]);
      throw lb::Error("-", runBuilt(again));
    });
    ::close(errors[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(errors[0]);
    EXPECT_EQ(answer, again ? "told after the answer 1, collapsed" : "told after the answer 0, collapsed");
    EXPECT_EQ(text.find("CRITICAL"), std::string::npos) << text;
  }
}
