// Another model (or none) given from a tree view's row separator function
// or its selection's select function at each question GTK asks them as the
// library sets the view's cursor on a row (treeViewSetCursor), or on a cell
// starting its edit (treeViewSetCursorOnCell). A shown list of five rows,
// the cursor set on its first row before (the view's anchor), or the model
// given again before (no anchor, nothing selected), the change made at the
// function's call the case names inside the setting. Each case holds what
// its C twin did under valgrind.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "BatchedCases.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "ViewModelChanges.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using BatchedCases::takenBeforeBreak;
using ViewModelChanges::giveModel;
using ViewModelChanges::listOf;

namespace {

enum class Function { Separators, SeparatorsBesideSelect, Select };
enum class Given { None, Other };

struct Case {
  Function function;
  GtkSelectionMode mode;
  int call;  // the call of the function inside the setting that makes the change
  Given given;
  bool anchored;
  bool edit = false;         // the setting starts an edit of the cell
  bool written = false;      // the cursor's row written before, for GTK to size again
  bool twoSelected = false;  // a second row selected beside the anchor's
  bool breaksNext = false;   // in C, once the change is made
};


std::string nameOf(const Case& c) {
  static const char* const functions[] = {"the row separator function",
                                          "the row separator function beside a select function",
                                          "the select function"};
  return std::string(c.given == Given::None ? "no model" : "another model") + " given from " +
         functions[static_cast<int>(c.function)] + " at its call " + std::to_string(c.call) + " in a " +
         (c.mode == GTK_SELECTION_MULTIPLE ? "multiple" : c.mode == GTK_SELECTION_BROWSE ? "browse" : "single") +
         " selection" + (c.anchored ? "" : " with no anchor") + (c.twoSelected ? " and two rows selected" : "") +
         (c.edit ? ", starting an edit" : "") + (c.written ? " of a row just written" : "");
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

class Program {
 public:
  explicit Program(const Case& c)
      : c_(c), store_(listOf(5)), view_(Gtk::treeViewNewWithModel(store_)), column_(Gtk::treeViewColumnNew()) {
    const Gtk::CellRenderer text = Gtk::cellRendererTextNew();
    if (c.edit) g_object_set(cOf(text), "editable", TRUE, nullptr);
    Gtk::treeViewColumnPackStart(column_, text, true);
    Gtk::treeViewColumnAddAttribute(column_, text, "text", 0);
    Gtk::treeViewAppendColumn(view_, column_);
    GtkTreeView* view = GTK_TREE_VIEW(cOf(view_));
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(view), c.mode);
    Gtk::treeViewSetRowSeparatorFunc(view_, [this](const Gtk::TreeModel&, const Gtk::TreeIter&) {
      if (c_.function != Function::Select) called();
      return false;
    });
    if (c.function != Function::Separators) {
      Gtk::treeSelectionSetSelectFunction(Gtk::treeViewGetSelection(view_),
                                          [this](const Gtk::TreeSelection&, const Gtk::TreeModel&,
                                                 const Gtk::TreePath&, bool) {
                                            if (c_.function == Function::Select) called();
                                            return true;
                                          });
    }
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 300, 300);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view));
  }
  ~Program() {
    gtk_widget_destroy(window_);
    turn();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // What the library refused ("-": nothing; "(not entered)": GTK made no
  // such call).
  std::string run() {
    gtk_widget_show_all(window_);
    turn();
    if (c_.anchored) {
      Gtk::treeViewSetCursor(view_, Gtk::treePathNewFromString("0"), std::nullopt, false);
      if (c_.twoSelected) Gtk::treeSelectionSelectPath(Gtk::treeViewGetSelection(view_), Gtk::treePathNewFromString("4"));
    } else {
      Gtk::treeViewSetModel(view_, std::nullopt);
      Gtk::treeViewSetModel(view_, Gtk::TreeModel(store_));
    }
    turn();
    const Gtk::TreePath path = Gtk::treePathNewFromString("2");
    if (c_.written) {
      const auto [found, row] = Gtk::treeModelGetIter(store_, path);
      Gtk::listStoreSet(store_, row, {0}, {lb::toGValue(std::string("written"))});
    }
    armed_ = true;
    if (c_.edit) {
      Gtk::treeViewSetCursorOnCell(view_, path, column_, std::nullopt, true);
    } else {
      Gtk::treeViewSetCursor(view_, path, std::nullopt, false);
    }
    armed_ = false;
    turn();
    return calls_ >= c_.call ? refused_ : "(not entered)";
  }

 private:
  void called() {
    if (!armed_ || ++calls_ != c_.call) return;
    refused_ = giveModel(view_, c_.given == Given::None ? std::nullopt : std::optional(Gtk::TreeModel(listOf(10))),
                         c_.breaksNext);
  }

  Case c_;
  Gtk::ListStore store_;
  Gtk::TreeView view_;
  Gtk::TreeViewColumn column_;
  GtkWidget* window_ = nullptr;
  bool armed_ = false;
  int calls_ = 0;
  std::string refused_ = "-";
};

// A row of the table: what C did at each call of the function, with no
// model and with another alike: '.' clean, 'B' broke (GTK asserts, reads
// freed memory under valgrind).
struct Row {
  Function function;
  GtkSelectionMode mode;
  const char* calls;
  bool anchored = true;
};

}  // namespace

// GTK asks the separators of the cursor's row, then, the view having an
// anchor, a single selection asks leave before it marks anything (the
// separators, then the select function), and asks again as it lets go of
// the anchor's row and selects the new one, marking each node once the
// answer returns. A multiple selection asks only as it marks, and so does a
// single or browse one with no anchor.
TEST(CursorSettingAsks, AnotherModelIsJudgedByTheQuestionGtkAsks) {
  using enum Function;
  const std::vector<Row> rows = {
      {Separators, GTK_SELECTION_SINGLE, "..BB"},
      {SeparatorsBesideSelect, GTK_SELECTION_SINGLE, ".BBB"},
      {Select, GTK_SELECTION_SINGLE, ".BB"},
      {Separators, GTK_SELECTION_MULTIPLE, ".BB"},
      {Select, GTK_SELECTION_MULTIPLE, "BB"},
      // With no anchor the selection marks the row at its first ask.
      {Separators, GTK_SELECTION_SINGLE, ".B", false},
      {Separators, GTK_SELECTION_BROWSE, ".B", false},
      {Select, GTK_SELECTION_SINGLE, "B", false},
      {Select, GTK_SELECTION_BROWSE, "B", false},
  };
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    for (int call = 1; row.calls[call - 1] != '\0'; ++call) {
      for (const Given given : {Given::None, Given::Other}) {
        cases.push_back({row.function, row.mode, call, given, row.anchored});
        expected.push_back(row.calls[call - 1] == '.' ? "-" : "treeViewSetModel");
      }
    }
  }
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return Program(c).run(); },
                              [](const Case& c) { return nameOf(c); });
}

// As an edit starts, GTK asks the separators again once the selection has
// marked its rows: for the sizing of a row just written, for the edit
// (clean in C), and once more (C breaks). The library does not tell them
// apart and takes each, as C takes them; those before, it judges as when
// no edit starts. C's marks with another model given: '.' clean, 'B' broke
// (GTK asserts, reads freed memory under valgrind); the library's: 'R'
// refused, 'T' taken.
TEST(CursorSettingAsks, AsAnEditStartsTheSeparatorsQuestionsAfterTheMarkingAreTaken) {
  struct EditRow {
    GtkSelectionMode mode;
    int selected;  // rows selected before: 0 (no anchor), 1 (the anchor's), 2 (and another)
    bool written;
    const char* inC;
    const char* library;
  };
  const std::vector<EditRow> rows = {
      {GTK_SELECTION_SINGLE, 1, false, "..BBB.B", "TTRRTTT"},  {GTK_SELECTION_SINGLE, 1, true, "..BBBB.B", "TTRRTTTT"},
      {GTK_SELECTION_SINGLE, 0, false, ".BB.B", "TRTTT"},      {GTK_SELECTION_SINGLE, 0, true, ".BBB.B", "TRTTTT"},
      {GTK_SELECTION_BROWSE, 1, false, "..BBB.B", "TTRRTTT"},  {GTK_SELECTION_BROWSE, 0, true, ".BBB.B", "TRTTTT"},
      {GTK_SELECTION_MULTIPLE, 1, false, ".BBB.B", "TRRTTT"},  {GTK_SELECTION_MULTIPLE, 1, true, ".BBBB.B", "TRRTTTT"},
      {GTK_SELECTION_MULTIPLE, 0, false, ".BB.B", "TRTTT"},    {GTK_SELECTION_MULTIPLE, 2, false, ".BBBB.B", "TRRRTTT"},
      {GTK_SELECTION_MULTIPLE, 2, true, ".BBBBB.B", "TRRRTTTT"},
  };
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const EditRow& row : rows) {
    for (int call = 1; row.inC[call - 1] != '\0'; ++call) {
      const bool broke = row.inC[call - 1] == 'B', taken = row.library[call - 1] == 'T';
      cases.push_back({Function::Separators, row.mode, call, Given::Other, row.selected > 0, true, row.written,
                       row.selected == 2, broke});
      expected.push_back(!taken ? "treeViewSetModel" : broke ? takenBeforeBreak : "-");
    }
  }
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return Program(c).run(); },
                              [](const Case& c) { return nameOf(c); });
}
