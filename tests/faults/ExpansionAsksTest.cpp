// The changes a handler of a tree view's "test-collapse-row" or
// "test-expand-row" makes, inside each of the program's calls that emit
// them: a row collapsed or expanded (the row asked about, another, all),
// the view given no model or another, with the handler answering either
// way. Each case holds what its C twin did under valgrind (the same tree
// of three rows, each with a child and a grandchild, the same calls): a
// change C breaks on is refused, every other taken.
//
// GTK reads on from the row it asks leave to collapse only where the
// handlers answer false: a collapse of that row from the handler breaks it
// then alone, and GTK is answered true in the handler's place, which it
// reads nothing more from (AnsweredCollapsesTest.cpp has the answers).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "InChild.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

enum class Call { CollapseRow, CollapseAll, ExpandRow, ExpandRowOpeningAll, ExpandAll, ExpandToPath };
enum class Change {
  CollapseAll,
  CollapseAsked,
  CollapseOther,
  ExpandAsked,
  ExpandOther,
  ExpandAll,
  ExpandToOther,
  NoModel,
  OtherModel,
  ExpandAskedOpeningAll,
  ClearStore,
};
constexpr int changes = 11;

const char* nameOf(Call call) {
  static const char* const names[] = {"treeViewCollapseRow",
                                      "treeViewCollapseAll",
                                      "treeViewExpandRow",
                                      "treeViewExpandRow opening all",
                                      "treeViewExpandAll",
                                      "treeViewExpandToPath"};
  return names[static_cast<int>(call)];
}

const char* nameOf(Change change) {
  static const char* const names[] = {"all collapsed",         "the row asked about collapsed",
                                      "another row collapsed", "the row asked about expanded",
                                      "another row expanded",  "all expanded",
                                      "expanded to another row", "no model given",
                                      "another model given",   "the row asked about expanded opening all",
                                      "the store cleared"};
  return names[static_cast<int>(change)];
}

// What the library refuses the change as.
const char* operationOf(Change change) {
  switch (change) {
    case Change::CollapseAll: return "treeViewCollapseAll";
    case Change::CollapseAsked:
    case Change::CollapseOther: return "treeViewCollapseRow";
    case Change::ExpandAsked:
    case Change::ExpandOther:
    case Change::ExpandAskedOpeningAll: return "treeViewExpandRow";
    case Change::ExpandAll: return "treeViewExpandAll";
    case Change::ExpandToOther: return "treeViewExpandToPath";
    case Change::NoModel:
    case Change::OtherModel: return "treeViewSetModel";
    case Change::ClearStore: return "treeStoreClear";
  }
  return "";
}

Gtk::TreePath pathOf(const char* text) { return Gtk::treePathNewFromString(text); }

// Three top-level rows, each with a child that has a child.
Gtk::TreeStore treeOfThree() {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 3; ++i) {
    Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, std::nullopt)));
  }
  return store;
}

struct Case {
  Call call;
  Change change;
  bool stops;  // the handler's answer: true stops GTK's collapse or expansion
};

std::string nameOf(const Case& c) {
  return std::string(nameOf(c.change)) + " from the handler inside " + nameOf(c.call) + ", answering " +
         (c.stops ? "true" : "false");
}

bool collapses(Call call) { return call == Call::CollapseRow || call == Call::CollapseAll; }

// The program, through the library: the first emission's handler makes
// the change, catching a refusal; what it was refused as ("-": nothing).
std::string runCase(const Case& c) {
  const Gtk::TreeStore store = treeOfThree();
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  if (collapses(c.call)) Gtk::treeViewExpandAll(view);
  std::string refused = "-";
  bool done = false;
  const auto asked = [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
    if (std::exchange(done, true)) return false;
    try {
      switch (c.change) {
        case Change::CollapseAll: Gtk::treeViewCollapseAll(view); break;
        case Change::CollapseAsked: Gtk::treeViewCollapseRow(view, path); break;
        case Change::CollapseOther: Gtk::treeViewCollapseRow(view, pathOf("2")); break;
        case Change::ExpandAsked: Gtk::treeViewExpandRow(view, path, false); break;
        case Change::ExpandOther: Gtk::treeViewExpandRow(view, pathOf("2"), false); break;
        case Change::ExpandAll: Gtk::treeViewExpandAll(view); break;
        case Change::ExpandToOther: Gtk::treeViewExpandToPath(view, pathOf("2:0:0")); break;
        case Change::NoModel: Gtk::treeViewSetModel(view, std::nullopt); break;
        case Change::OtherModel: Gtk::treeViewSetModel(view, Gtk::TreeModel(treeOfThree())); break;
        case Change::ExpandAskedOpeningAll: Gtk::treeViewExpandRow(view, path, true); break;
        case Change::ClearStore: Gtk::treeStoreClear(store); break;
      }
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
    return c.stops;
  };
  if (collapses(c.call)) {
    Gtk::onTreeViewTestCollapseRow(view, asked);
  } else {
    Gtk::onTreeViewTestExpandRow(view, asked);
  }
  switch (c.call) {
    case Call::CollapseRow: Gtk::treeViewCollapseRow(view, pathOf("1")); break;
    case Call::CollapseAll: Gtk::treeViewCollapseAll(view); break;
    case Call::ExpandRow: Gtk::treeViewExpandRow(view, pathOf("1"), false); break;
    case Call::ExpandRowOpeningAll: Gtk::treeViewExpandRow(view, pathOf("1"), true); break;
    case Call::ExpandAll: Gtk::treeViewExpandAll(view); break;
    case Call::ExpandToPath: Gtk::treeViewExpandToPath(view, pathOf("1:0:0")); break;
  }
  // The program goes on with the view.
  Gtk::treeViewExpandAll(view);
  Gtk::treeViewCollapseAll(view);
  return refused;
}

// A case in a child of its own, whose refusal at the handler's answer
// ends it with the runtime's report of an exception left by a handler:
// the operation it names, and where, is the case's answer then.
std::string outcomeInChild(const Case& c) {
  int errors[2];
  if (::pipe(errors) != 0) return "(no pipe)";
  const std::string answer = refusalInChild([&] {
    ::dup2(errors[1], STDERR_FILENO);
    ::close(errors[0]);
    const std::string refused = runCase(c);
    if (refused != "-") throw lb::Error(refused, refused);
  });
  ::close(errors[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(errors[0]);
  if (answer != "(crashed, signal 6)") return answer == "(taken)" ? "-" : answer;
  const auto at = text.find(": called from a handler of the tree view's \"test-collapse-row\"");
  if (at == std::string::npos) return answer + ": " + text;
  const auto start = text.rfind(' ', at);
  return text.substr(start == std::string::npos ? 0 : start + 1, at - start - 1) + " (at the answer)";
}

// A row of the table: for one call and one answer, what C did with each
// change, in the order of Change: 'B' broke (a crash, or reads of freed
// memory under valgrind), '.' clean.
struct Row {
  Call call;
  bool stops;
  const char* broke;
};

}  // namespace

// From "test-collapse-row" an answer of false has GTK go on to collapse
// the row the handler has collapsed already (C: SIGSEGV); true stops it,
// and C is clean: the handler that collapses all and answers that it has
// is taken, and the one answering false has GTK answered true for it, the
// program going on to its end. The view given another model inside a collapse or an
// expansion of all breaks whatever the answer (GTK walks on in the rows it
// freed); inside the collapse or expansion of one row C takes it, with
// GTK's criticals, and so it takes the store cleared: GTK finds the row's
// iterator stale as it asks the model again ("VALID_ITER" for the
// expansions, "a disparity" for the collapse) and abandons it. Every
// expansion is taken from either signal.
TEST(ExpansionAsks, AChangeFromAskingLeaveIsJudgedAsCBreaksOnIt) {
  using enum Call;
  const std::vector<Row> rows = {
      {CollapseRow, false, "BB........."}, {CollapseRow, true, "..........."},
      {CollapseAll, false, "BB.....BB.B"}, {CollapseAll, true, ".......BB.B"},
      {ExpandRow, false, "..........."},   {ExpandRow, true, "..........."},
      {ExpandRowOpeningAll, false, "..........."}, {ExpandRowOpeningAll, true, "..........."},
      {ExpandAll, false, ".......BB.B"},   {ExpandAll, true, ".......BB.B"},
      {ExpandToPath, false, "..........."}, {ExpandToPath, true, "..........."},
  };
  for (const Row& row : rows) {
    for (int i = 0; i < changes; ++i) {
      const Case c{row.call, static_cast<Change>(i), row.stops};
      SCOPED_TRACE(nameOf(c));
      std::string expected = "-";
      if (row.broke[i] == 'B') {
        // Refused at the call, but for a collapse of the asked row, after
        // which GTK is answered true.
        const bool atAnswer = collapses(row.call) && !row.stops &&
                              (c.change == Change::CollapseAll || c.change == Change::CollapseAsked);
        if (!atAnswer) expected = operationOf(c.change);
      }
      EXPECT_EQ(outcomeInChild(c), expected);
    }
  }
}
