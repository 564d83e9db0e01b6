// A child taken out (destroyed, removed) or moved among the others, or the
// container destroyed, from inside a walk of a container's three children:
// the library's
// containerForeach and containerForall, at each child the function is
// given, and GTK's destruction of the container, from each child's
// "destroy". Each case holds what its C twin did under valgrind (the
// program holding the container, as a wrapper does): a change C breaks on
// is refused, but where the judgement cannot tell the walk's place (the
// case then ends its child before GTK reads on), every other taken.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "BatchedCases.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

enum class Walk { Foreach, Forall, Destruction };
enum class Change {
  Destroy,
  Remove,
  MoveToFirst,  // its "position" set to 0
  MoveToLast,   // to 2
  ReorderToEnd, // boxReorderChild or notebookReorderChild, to -1
};
constexpr int container = 3;  // the target that is the container itself

struct Case {
  const char* shape;
  Walk walk;
  int at;      // the child whose call (or "destroy") makes the change
  int target;  // a child, or the container
  Change change;
  bool breaksNext;  // in C
};

using BatchedCases::takenBeforeBreak;

std::string nameOf(const Case& c) {
  static const char* const walks[] = {"containerForeach", "containerForall", "the destruction"};
  const std::string target = c.target == container ? "the container" : "child " + std::to_string(c.target);
  static const char* const changes[] = {"destroying ", "removing ", "moving first ", "moving last ",
                                        "reordering to the end "};
  return std::string(changes[static_cast<int>(c.change)]) + target + " at child " +
         std::to_string(c.at) + " of " + walks[static_cast<int>(c.walk)] + " of a " + c.shape;
}

GtkWidget* leaf() { return gtk_label_new("x"); }

// The container of each shape, its three children (two for a paned) in
// the order they were put in.
GtkWidget* made(const std::string& shape, std::array<GtkWidget*, 3>& kids) {
  GtkWidget* p = nullptr;
  if (shape == "box" || shape == "box packed at the end" || shape == "box packed both ways") {
    p = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    for (int i = 0; i < 3; ++i) {
      const bool atEnd = shape == "box packed at the end" || (shape == "box packed both ways" && i == 1);
      (atEnd ? gtk_box_pack_end : gtk_box_pack_start)(GTK_BOX(p), kids[i] = leaf(), FALSE, FALSE, 0);
    }
  } else if (shape == "grid") {
    p = gtk_grid_new();
    for (int i = 0; i < 3; ++i) gtk_grid_attach(GTK_GRID(p), kids[i] = leaf(), i, 0, 1, 1);
  } else if (shape == "fixed") {
    p = gtk_fixed_new();
    for (int i = 0; i < 3; ++i) gtk_fixed_put(GTK_FIXED(p), kids[i] = leaf(), i * 10, 0);
  } else if (shape == "notebook") {
    p = gtk_notebook_new();
    for (int i = 0; i < 3; ++i) gtk_notebook_append_page(GTK_NOTEBOOK(p), kids[i] = leaf(), nullptr);
  } else if (shape == "stack") {
    p = gtk_stack_new();
    for (int i = 0; i < 3; ++i) gtk_container_add(GTK_CONTAINER(p), kids[i] = leaf());
  } else if (shape == "list box") {
    p = gtk_list_box_new();
    for (int i = 0; i < 3; ++i) {
      gtk_container_add(GTK_CONTAINER(p), leaf());
      kids[i] = GTK_WIDGET(gtk_list_box_get_row_at_index(GTK_LIST_BOX(p), i));
    }
  } else if (shape == "flow box") {
    p = gtk_flow_box_new();
    for (int i = 0; i < 3; ++i) {
      gtk_container_add(GTK_CONTAINER(p), leaf());
      kids[i] = GTK_WIDGET(gtk_flow_box_get_child_at_index(GTK_FLOW_BOX(p), i));
    }
  } else if (shape == "paned") {
    p = gtk_paned_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_paned_add1(GTK_PANED(p), kids[0] = leaf());
    gtk_paned_add2(GTK_PANED(p), kids[1] = leaf());
  } else if (shape == "header bar packed both ways") {
    p = gtk_header_bar_new();
    gtk_header_bar_pack_start(GTK_HEADER_BAR(p), kids[0] = leaf());
    gtk_header_bar_pack_start(GTK_HEADER_BAR(p), kids[1] = leaf());
    gtk_header_bar_pack_end(GTK_HEADER_BAR(p), kids[2] = leaf());
  } else if (shape == "action bar") {
    p = gtk_action_bar_new();
    for (int i = 0; i < 3; ++i) gtk_action_bar_pack_start(GTK_ACTION_BAR(p), kids[i] = leaf());
  } else if (shape == "overlay") {
    p = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(p), kids[0] = leaf());
    gtk_overlay_add_overlay(GTK_OVERLAY(p), kids[1] = leaf());
    gtk_overlay_add_overlay(GTK_OVERLAY(p), kids[2] = leaf());
  } else if (shape == "text view") {
    p = gtk_text_view_new();
    for (int i = 0; i < 3; ++i) {
      gtk_text_view_add_child_in_window(GTK_TEXT_VIEW(p), kids[i] = leaf(), GTK_TEXT_WINDOW_TEXT, i * 10, 0);
    }
  } else if (shape == "menu bar") {
    p = gtk_menu_bar_new();
    for (int i = 0; i < 3; ++i) gtk_menu_shell_append(GTK_MENU_SHELL(p), kids[i] = gtk_menu_item_new_with_label("m"));
  }
  return p;
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// What the library refused at the change ("-": nothing).
std::string verdict(const Case& c) {
  std::array<GtkWidget*, 3> kids{};
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::Container walked = lb::newObject<Gtk::Container>(GTK_CONTAINER(made(c.shape, kids)));
  std::array<std::optional<Gtk::Widget>, 3> children;
  for (int i = 0; i < 3; ++i) {
    if (kids[i] != nullptr) children[i] = lb::newObject<Gtk::Widget>(kids[i]);
  }
  Gtk::containerAdd(window, walked);
  Gtk::widgetShowAll(window);
  turn();
  std::string refused = "-";
  bool made = false;
  const auto change = [&] {
    if (made) return;
    made = true;
    try {
      switch (c.change) {
        case Change::Destroy:
          Gtk::widgetDestroy(c.target == container ? Gtk::Widget(walked) : *children[c.target]);
          break;
        case Change::Remove: Gtk::containerRemove(walked, *children[c.target]); break;
        case Change::MoveToFirst:
        case Change::MoveToLast:
          Gtk::containerChildSetProperty(walked, *children[c.target], "position",
                                         lb::toGValue(std::int32_t{c.change == Change::MoveToFirst ? 0 : 2}));
          break;
        case Change::ReorderToEnd:
          if (GTK_IS_NOTEBOOK(cOf(walked))) {
            Gtk::notebookReorderChild(lb::unsafeCastTo<Gtk::Notebook>(walked), *children[c.target], -1);
          } else {
            Gtk::boxReorderChild(lb::unsafeCastTo<Gtk::Box>(walked), *children[c.target], -1);
          }
          break;
      }
    } catch (const lb::Error& e) {
      refused = e.operation();
      return;
    }
    BatchedCases::endBeforeBreak(c.breaksNext);
  };
  GtkWidget* at = kids[c.at];
  switch (c.walk) {
    case Walk::Foreach:
    case Walk::Forall: {
      const auto visit = [&](const Gtk::Widget& child) {
        if (cOf(child) == at) change();
      };
      (c.walk == Walk::Forall ? Gtk::containerForall : Gtk::containerForeach)(walked, visit);
      break;
    }
    case Walk::Destruction:
      Gtk::onWidgetDestroy(*children[c.at], change);
      Gtk::widgetDestroy(walked);
      break;
  }
  turn();
  Gtk::widgetDestroy(window);
  turn();
  return made ? refused : "(not entered)";
}

// A row of the table: a shape and a walk, and for each child the change is
// made at, for each target (children 0 to 2, then the container), what C
// did and what the library does: 'R' C broke (reads of freed memory under
// valgrind, a critical, a crash) and the library refuses, 'b' C broke and
// the library takes it, not telling the walk's place, '.' C is clean and
// the library takes it, '-' no such case (the target gone before, or
// missing). The destruction's cases destroy the target; the container
// itself is destroyed already there. A move to the child's own position
// leaves its entry; a notebook counts a position past its pages as the
// last.
struct Row {
  const char* shape;
  Walk walk;
  Change change;
  const char* marks;  // three groups of four, one group a child
};

}  // namespace

TEST(ContainerWalks, AChildTakenOutWhereTheWalkGoesNextIsRefused) {
  using enum Walk;
  using enum Change;
  const std::vector<Row> rows = {
      {"box", Foreach, Destroy, ".R.R ..RR ...."},
      {"box", Foreach, Remove, ".R.- ..R- ...-"},
      {"box", Forall, Destroy, ".R.R ..RR ...."},
      {"box", Forall, Remove, ".R.- ..R- ...-"},
      {"box", Destruction, Destroy, ".R.- -.R- --.-"},
      {"box packed at the end", Foreach, Destroy, ".... R..R .R.R"},
      {"box packed at the end", Foreach, Remove, "...- R..- .R.-"},
      {"box packed at the end", Forall, Destroy, ".... R..R .R.R"},
      {"box packed at the end", Forall, Remove, "...- R..- .R.-"},
      {"box packed at the end", Destruction, Destroy, ".--- b.-- .b.-"},
      {"box packed both ways", Foreach, Destroy, ".R.R R..R ...."},
      {"box packed both ways", Foreach, Remove, ".R.- R..- ...-"},
      {"box packed both ways", Forall, Destroy, ".R.R R..R ...."},
      {"box packed both ways", Forall, Remove, ".R.- R..- ...-"},
      {"box packed both ways", Destruction, Destroy, ".b.- -.-- -..-"},
      {"grid", Foreach, Destroy, ".... R..R .R.R"},
      {"grid", Foreach, Remove, "...- R..- .R.-"},
      {"grid", Forall, Destroy, ".... R..R .R.R"},
      {"grid", Forall, Remove, "...- R..- .R.-"},
      {"grid", Destruction, Destroy, ".--- R.-- .R.-"},
      {"fixed", Foreach, Destroy, ".R.R ..RR ...."},
      {"fixed", Foreach, Remove, ".R.- ..R- ...-"},
      {"fixed", Forall, Destroy, ".R.R ..RR ...."},
      {"fixed", Forall, Remove, ".R.- ..R- ...-"},
      {"fixed", Destruction, Destroy, ".R.- -.R- --.-"},
      {"notebook", Foreach, Destroy, ".R.R ..RR ...."},
      {"notebook", Foreach, Remove, ".R.- ..R- ...-"},
      {"notebook", Forall, Destroy, "RR.R .RRR ..RR"},
      {"notebook", Forall, Remove, "RR.- .RR- ..R-"},
      {"notebook", Destruction, Destroy, ".b.- -.b- --.-"},
      {"stack", Foreach, Destroy, ".R.R ..RR ...."},
      {"stack", Foreach, Remove, ".R.- ..R- ...-"},
      {"stack", Forall, Destroy, ".R.R ..RR ...."},
      {"stack", Forall, Remove, ".R.- ..R- ...-"},
      {"stack", Destruction, Destroy, ".R.- -.R- --.-"},
      {"list box", Foreach, Destroy, ".R.R ..RR ...."},
      {"list box", Foreach, Remove, ".R.- ..R- ...-"},
      {"list box", Forall, Destroy, ".R.R ..RR ...."},
      {"list box", Forall, Remove, ".R.- ..R- ...-"},
      {"list box", Destruction, Destroy, ".R.- -.R- --.-"},
      {"flow box", Foreach, Destroy, ".R.R ..RR ...."},
      {"flow box", Foreach, Remove, ".R.- ..R- ...-"},
      {"flow box", Forall, Destroy, ".R.R ..RR ...."},
      {"flow box", Forall, Remove, ".R.- ..R- ...-"},
      {"paned", Foreach, Destroy, "..-. ..-. ----"},
      {"paned", Foreach, Remove, "..-- ..-- ----"},
      {"paned", Forall, Destroy, "..-. ..-. ----"},
      {"paned", Forall, Remove, "..-- ..-- ----"},
      {"paned", Destruction, Destroy, "..-- -.-- ----"},
      {"header bar packed both ways", Foreach, Destroy, ".R.R ..RR ...."},
      {"header bar packed both ways", Foreach, Remove, ".R.- ..R- ...-"},
      {"header bar packed both ways", Forall, Destroy, ".R.R ..RR ...."},
      {"header bar packed both ways", Forall, Remove, ".R.- ..R- ...-"},
      {"header bar packed both ways", Destruction, Destroy, ".b.- -.b- --.-"},
      {"action bar", Foreach, Destroy, ".R.R ..RR ...R"},
      {"action bar", Foreach, Remove, ".R.- ..R- ...-"},
      {"action bar", Forall, Destroy, "---- ---- ----"},
      {"action bar", Forall, Remove, "---- ---- ----"},
      {"action bar", Destruction, Destroy, ".R.- -.R- --.-"},
      {"overlay", Foreach, Destroy, ".... ..RR ...."},
      {"overlay", Foreach, Remove, "...- ..R- ...-"},
      {"overlay", Forall, Destroy, ".... ..RR ...."},
      {"overlay", Forall, Remove, "...- ..R- ...-"},
      {"overlay", Destruction, Destroy, "...- -.b- --.-"},
      {"text view", Foreach, Destroy, ".... R..R RR.R"},
      {"text view", Foreach, Remove, "...- R..- RR.-"},
      {"text view", Forall, Destroy, ".... R..R RR.R"},
      {"text view", Forall, Remove, "...- R..- RR.-"},
      {"text view", Destruction, Destroy, ".--- b.-- bb.-"},
      {"menu bar", Foreach, Destroy, ".R.R ..RR ...."},
      {"menu bar", Foreach, Remove, ".R.- ..R- ...-"},
      {"menu bar", Forall, Destroy, ".R.R ..RR ...."},
      {"menu bar", Forall, Remove, ".R.- ..R- ...-"},
      {"menu bar", Destruction, Destroy, ".R.- -.R- --.-"},
      {"box", Foreach, MoveToFirst, ".R.- ..R- ...-"},
      {"box", Foreach, MoveToLast, ".R.- ...- ...-"},
      {"box packed at the end", Foreach, MoveToFirst, "...- ...- .R.-"},
      {"box packed at the end", Foreach, MoveToLast, "...- R..- .R.-"},
      {"box packed both ways", Foreach, MoveToFirst, ".R.- ...- ...-"},
      {"box packed both ways", Foreach, MoveToLast, ".R.- R..- ...-"},
      {"notebook", Foreach, MoveToFirst, ".R.- ..R- ...-"},
      {"notebook", Foreach, MoveToLast, ".R.- ...- ...-"},
      {"stack", Foreach, MoveToFirst, ".R.- ..R- ...-"},
      {"stack", Foreach, MoveToLast, ".R.- ...- ...-"},
      {"header bar packed both ways", Foreach, MoveToFirst, ".R.- ..R- ...-"},
      {"header bar packed both ways", Foreach, MoveToLast, ".R.- ...- ...-"},
      {"box", Destruction, MoveToFirst, "-..- ---- ----"},
      {"box", Destruction, MoveToLast, "-R.- ---- ----"},
      {"stack", Destruction, MoveToFirst, "-..- ---- ----"},
      {"stack", Destruction, MoveToLast, "-R.- ---- ----"},
      {"box", Foreach, ReorderToEnd, "---- --R- ----"},
      {"notebook", Foreach, ReorderToEnd, "---- --.- ----"},
  };
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    for (int at = 0; at < 3; ++at) {
      for (int target = 0; target < 4; ++target) {
        const char mark = row.marks[at * 5 + target];
        if (mark == '-') continue;
        cases.push_back({row.shape, row.walk, at, target, row.change, mark == 'b'});
        static const char* const refusedBy[] = {"widgetDestroy", "containerRemove", "containerChildSetProperty",
                                                "containerChildSetProperty", ""};
        const bool reordered = row.change == ReorderToEnd;
        const std::string notebook = std::string(row.shape) == "notebook" ? "notebookReorderChild" : "boxReorderChild";
        expected.push_back(mark == 'R' ? (reordered ? notebook : refusedBy[static_cast<int>(row.change)])
                           : mark == 'b' ? takenBeforeBreak
                                         : "-");
      }
    }
  }
  BatchedCases::expectReports(cases, expected, verdict, nameOf);
}

namespace {

// The other operations that take a child out of its container or move it
// among the others, at a child of a containerForeach: a menu's, an
// overlay's and a tool item group's reorder, a reparent, a grid's removal
// of a row or a column.
struct OtherCase {
  const char* operation;
  int at;        // the child given as the change is made
  int target;    // the child changed
  int position;  // its new place; for a reparent, 1 another box, 0 its own
  bool breaks;   // in C, under valgrind
};

std::string verdictOf(const OtherCase& c) {
  const std::string operation = c.operation;
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::Box outer = Gtk::boxNew(Gtk::OrientationVertical, 0);
  const Gtk::Box other = Gtk::boxNew(Gtk::OrientationVertical, 0);
  Gtk::containerAdd(window, outer);
  std::array<GtkWidget*, 3> kids{};
  GtkWidget* made = nullptr;
  if (operation == "menuReorderChild") {
    made = gtk_menu_new();
    for (auto& kid : kids) gtk_menu_shell_append(GTK_MENU_SHELL(made), kid = gtk_menu_item_new_with_label("m"));
  } else if (operation == "overlayReorderOverlay") {
    made = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(made), leaf());
    for (auto& kid : kids) gtk_overlay_add_overlay(GTK_OVERLAY(made), kid = leaf());
  } else if (operation == "toolItemGroupSetItemPosition") {
    made = gtk_tool_item_group_new("group");
    for (auto& kid : kids) {
      GtkToolItem* item = gtk_tool_button_new(nullptr, "t");
      gtk_tool_item_group_insert(GTK_TOOL_ITEM_GROUP(made), item, -1);
      kid = GTK_WIDGET(item);
    }
  } else if (operation == "gridRemoveRow" || operation == "gridRemoveColumn") {
    // In rows 2, 1, 0 of column 0: the grid walks them in that order.
    made = gtk_grid_new();
    for (int i = 0; i < 3; ++i) gtk_grid_attach(GTK_GRID(made), kids[i] = leaf(), 0, 2 - i, 1, 1);
  } else {
    made = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    for (auto& kid : kids) gtk_box_pack_start(GTK_BOX(made), kid = leaf(), FALSE, FALSE, 0);
  }
  const Gtk::Container walked = lb::newObject<Gtk::Container>(GTK_CONTAINER(made));
  const bool menu = GTK_IS_MENU(made);
  if (!menu) Gtk::containerAdd(outer, walked);
  Gtk::containerAdd(outer, other);
  Gtk::widgetShowAll(window);
  turn();
  const Gtk::Widget target = lb::newObject<Gtk::Widget>(kids[c.target]);
  std::string refused = "-";
  Gtk::containerForeach(walked, [&](const Gtk::Widget& child) {
    if (cOf(child) != kids[c.at]) return;
    try {
      if (operation == "menuReorderChild") {
        Gtk::menuReorderChild(lb::unsafeCastTo<Gtk::Menu>(walked), target, c.position);
      } else if (operation == "overlayReorderOverlay") {
        Gtk::overlayReorderOverlay(lb::unsafeCastTo<Gtk::Overlay>(walked), target, c.position);
      } else if (operation == "toolItemGroupSetItemPosition") {
        Gtk::toolItemGroupSetItemPosition(lb::unsafeCastTo<Gtk::ToolItemGroup>(walked),
                                          lb::unsafeCastTo<Gtk::ToolItem>(target), c.position);
      } else if (operation == "gridRemoveRow") {
        Gtk::gridRemoveRow(lb::unsafeCastTo<Gtk::Grid>(walked), c.position);
      } else if (operation == "gridRemoveColumn") {
        Gtk::gridRemoveColumn(lb::unsafeCastTo<Gtk::Grid>(walked), c.position);
      } else {
        Gtk::widgetReparent(target, c.position == 1 ? Gtk::Widget(other) : Gtk::Widget(walked));
      }
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  });
  turn();
  if (menu) Gtk::widgetDestroy(walked);
  Gtk::widgetDestroy(window);
  turn();
  return refused;
}

}  // namespace

TEST(ContainerWalks, TheOtherMovesAndRemovalsOfTheChildTheWalkGoesToAreRefused) {
  const std::vector<OtherCase> cases = {
      // A menu relinks the child it reorders wherever it puts it.
      {"menuReorderChild", 0, 1, 1, true},
      {"menuReorderChild", 0, 1, -1, true},
      {"menuReorderChild", 0, 1, 5, true},
      // An overlay and a tool item group leave the child at its own place;
      // an overlay counts a place past the last as the last.
      {"overlayReorderOverlay", 0, 1, 1, false},
      {"overlayReorderOverlay", 0, 1, 2, true},
      {"overlayReorderOverlay", 0, 1, -1, true},
      {"overlayReorderOverlay", 1, 2, -1, false},
      {"overlayReorderOverlay", 1, 2, 7, false},
      {"toolItemGroupSetItemPosition", 0, 1, 1, false},
      {"toolItemGroupSetItemPosition", 0, 1, 2, true},
      {"toolItemGroupSetItemPosition", 1, 2, 2, false},
      {"toolItemGroupSetItemPosition", 1, 2, -1, true},
      {"toolItemGroupSetItemPosition", 1, 2, 7, true},
      // A reparent to its own parent takes it nowhere.
      {"widgetReparent", 0, 1, 1, true},
      {"widgetReparent", 0, 1, 0, false},
      // The row of the child the walk goes to next; a column holding none.
      {"gridRemoveRow", 2, 1, 1, true},
      {"gridRemoveRow", 2, 0, 0, false},
      {"gridRemoveColumn", 2, 1, 1, false},
  };
  std::vector<std::string> expected;
  for (const OtherCase& c : cases) expected.push_back(c.breaks ? c.operation : "-");
  BatchedCases::expectReports(cases, expected, verdictOf, [](const OtherCase& c) {
    return std::string(c.operation) + " of child " + std::to_string(c.target) + " to " + std::to_string(c.position) +
           " at child " + std::to_string(c.at) + " of containerForeach";
  });
}

namespace {

// Two changes inside one containerForeach of a box of three children: at
// child 0 the child itself is taken out (C is clean: the walk has noted
// child 1), then at a child given, the same or a later one, a child is
// destroyed. What the first change left of the walk's place (the child
// taken out, the entry noted then) tells that child's call alone; at the
// next, the walk is where GTK's is again.
struct SecondChange {
  int at;       // the child given as it is made
  int target;   // the child destroyed
  bool breaks;  // in C, under valgrind
};

std::string verdictOfSecond(const SecondChange& c) {
  std::array<GtkWidget*, 3> kids{};
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::Container walked = lb::newObject<Gtk::Container>(GTK_CONTAINER(made("box", kids)));
  std::array<std::optional<Gtk::Widget>, 3> children;
  for (int i = 0; i < 3; ++i) children[i] = lb::newObject<Gtk::Widget>(kids[i]);
  Gtk::containerAdd(window, walked);
  Gtk::widgetShowAll(window);
  turn();
  std::string refused = "-";
  bool made = false;
  Gtk::containerForeach(walked, [&](const Gtk::Widget& child) {
    try {
      if (cOf(child) == kids[0]) Gtk::containerRemove(walked, *children[0]);
      if (cOf(child) != kids[c.at] || made) return;
      made = true;
      Gtk::widgetDestroy(*children[c.target]);
    } catch (const lb::Error& e) {
      refused = e.operation();
      return;
    }
    BatchedCases::endBeforeBreak(c.breaks);
  });
  turn();
  Gtk::widgetDestroy(window);
  turn();
  return refused;
}

// A widget the program made and destroys through the library at a child of
// containerForeach over a box of three labels: a tool button made over the
// box (holding it through its icon) or a label in no container, each fresh
// (known to its wrapper alone, never used) or used once first. The walk is
// judged the same either way: a fresh widget is read where it stands, not
// met, and is marked destroyed once GTK has taken it.
struct FreshCase {
  const char* made;  // "tool button over the box" or "loose label"
  bool usedFirst;
  int at;                // the child given as it is destroyed
  const char* expected;  // what was refused ("-": nothing), and whether the widget is known destroyed
};

std::string freshVerdict(const FreshCase& c) {
  GtkWidget* labels = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  for (int i = 0; i < 3; ++i) gtk_box_pack_start(GTK_BOX(labels), leaf(), FALSE, FALSE, 0);
  const Gtk::Container walked = lb::newObject<Gtk::Container>(GTK_CONTAINER(labels));
  const bool toolButton = std::string(c.made) == "tool button over the box";
  const Gtk::Widget made = toolButton ? Gtk::Widget(Gtk::toolButtonNew(Gtk::Widget(walked), "tool"))
                                      : Gtk::Widget(Gtk::labelNew("loose"));
  if (c.usedFirst) Gtk::widgetSetName(made, "used");
  std::string refused = "-";
  int child = 0;
  Gtk::containerForeach(walked, [&](const Gtk::Widget&) {
    if (child++ != c.at) return;
    try {
      Gtk::widgetDestroy(made);
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  });
  const bool destroyed = Gtk::Guards::isDestroyed(G_OBJECT(made.managedPtr().peek()));
  if (!destroyed) Gtk::widgetDestroy(made);
  return refused + (destroyed ? ", destroyed" : ", live");
}

}  // namespace

TEST(ContainerWalks, AChangeAtALaterChildIsJudgedWhereTheWalkIsThen) {
  const std::vector<SecondChange> cases = {
      // In child 0's call, once it is out: the entry noted is child 1's.
      {0, 1, true},
      // At child 1 the walk has noted child 2, and child 0 is out of it.
      {1, 2, true},
      {1, 1, false},
      {1, 0, false},
      {2, 2, false},
  };
  std::vector<std::string> expected;
  for (const SecondChange& c : cases) expected.push_back(c.breaks ? "widgetDestroy" : "-");
  BatchedCases::expectReports(cases, expected, verdictOfSecond, [](const SecondChange& c) {
    return "removing child 0 at child 0, then destroying child " + std::to_string(c.target) + " at child " +
           std::to_string(c.at) + " of containerForeach of a box";
  });
}

TEST(ContainerWalks, AFreshWidgetIsJudgedAsAWidgetUsedBefore) {
  std::vector<FreshCase> cases;
  for (const bool usedFirst : {false, true}) {
    // The box the walk goes on with goes with the tool button, as the box
    // itself would (its row in the table above).
    cases.push_back({"tool button over the box", usedFirst, 0, "widgetDestroy, live"});
    cases.push_back({"tool button over the box", usedFirst, 1, "widgetDestroy, live"});
    cases.push_back({"tool button over the box", usedFirst, 2, "-, destroyed"});
    cases.push_back({"loose label", usedFirst, 0, "-, destroyed"});
  }
  std::vector<std::string> expected;
  for (const FreshCase& c : cases) expected.push_back(c.expected);
  BatchedCases::expectReports(cases, expected, freshVerdict, [](const FreshCase& c) {
    return std::string(c.made) + (c.usedFirst ? ", used first," : ", fresh,") + " destroyed at child " +
           std::to_string(c.at) + " of containerForeach";
  });
}
