// Which operations bind a text cell renderer's "language" to a model
// column, where GTK ends the process: every operation that takes a cell
// renderer, an attribute's name and a column is called, on a shown tree
// view's column (or its cell area) holding a text renderer, with "language"
// bound to a column of languages, then its rows rendered. GTK writes the
// column's text into the renderer for every row and releases what the
// renderer held before as an object; the first language it writes is
// released so when the next row is written, or when the renderer goes. The
// controls: "text" bound to the same column, and "language" to a column of
// NULLs, both of which GTK takes cleanly.
#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "Arguments.hpp"
#include "Batches.hpp"
#include "CensusCheck.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

bool isInteger(GITypeTag tag) { return tag >= GI_TYPE_TAG_INT8 && tag <= GI_TYPE_TAG_UINT64; }

struct Binder {
  const Operation* op = nullptr;
  std::string cell, attribute, column;  // the names of its arguments
};

// An operation of a class or interface that takes a cell renderer, a text
// and a number, each given in.
std::vector<Binder> binders() {
  std::vector<Binder> found;
  for (const Operation& op : gtkOperations()) {
    if (!op.isMethod() || waitsForAnswer(op)) continue;
    Binder binder{&op, "", "", ""};
    for (const Slot& slot : slotsOf(op)) {
      if (g_arg_info_get_direction(slot.arg) != GI_DIRECTION_IN || slot.described) continue;
      const GITypeTag tag = g_type_info_get_tag(slot.type);
      if (slot.objectType != G_TYPE_NONE && g_type_is_a(slot.objectType, GTK_TYPE_CELL_RENDERER)) {
        binder.cell = slot.name;
      } else if (tag == GI_TYPE_TAG_UTF8) {
        binder.attribute = slot.name;
      } else if (isInteger(tag)) {
        binder.column = slot.name;
      }
    }
    if (!binder.cell.empty() && !binder.attribute.empty() && !binder.column.empty()) found.push_back(binder);
  }
  return found;
}

struct BindingCase {
  const char* what;
  const char* attribute;
  std::vector<const char*> rows;  // the column's texts, row by row
  bool taken;                     // GTK takes it cleanly
};

const std::vector<BindingCase>& bindingCases() {
  static const std::vector<BindingCase> cases = {
      {"language from a row of \"en\"", "language", {"en"}, false},
      {"language from rows of \"de\", NULL and \"fr\"", "language", {"de", nullptr, "fr"}, false},
      {"text from a row of \"en\"", "text", {"en"}, true},
      {"language from rows of NULL", "language", {nullptr, nullptr}, true},
  };
  return cases;
}

// In the child: a shown tree view of one text column with a text renderer
// packed in its column; the operation is called on the column or on its
// cell area, whichever it belongs to, then the rows are drawn.
std::string bind(const Binder& binder, const BindingCase& c) {
  GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
  for (const char* row : c.rows) gtk_list_store_insert_with_values(store, nullptr, -1, 0, row, -1);
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  GtkTreeViewColumn* column = gtk_tree_view_column_new();
  GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
  gtk_tree_view_column_pack_start(column, renderer, TRUE);
  gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), view);
  gpointer receiver = column;
  if (!G_TYPE_CHECK_INSTANCE_TYPE(receiver, binder.op->ownerType())) {
    receiver = gtk_cell_layout_get_area(GTK_CELL_LAYOUT(column));
  }
  if (!G_TYPE_CHECK_INSTANCE_TYPE(receiver, binder.op->ownerType())) return "no receiver";
  const Supply supply = [&](const Slot& slot, bool) -> std::optional<GIArgument> {
    GIArgument a{};
    if (slot.name == binder.cell) {
      a.v_pointer = renderer;
    } else if (slot.name == binder.attribute) {
      a.v_pointer = const_cast<char*>(c.attribute);
    } else if (slot.name == binder.column) {
      a.v_int32 = 0;
    } else {
      return std::nullopt;
    }
    return a;
  };
  const std::string report = callCounted(*binder.op, receiver, supply);
  gtk_widget_show_all(window);
  while (gtk_events_pending()) gtk_main_iteration();
  gtk_widget_destroy(window);
  g_object_unref(store);
  while (gtk_events_pending()) gtk_main_iteration();
  return report;
}

// Binding "language" to a column of languages ends the process; the
// controls pass.
TEST(Census, LanguageColumnGuardsEveryOperationThatBindsAnAttributeToAColumn) {
  const std::vector<Binder> all = binders();
  struct Attempt {
    const Binder* binder;
    const BindingCase* c;
  };
  std::vector<Attempt> attempts;
  for (const Binder& binder : all) {
    for (const BindingCase& c : bindingCases()) attempts.push_back({&binder, &c});
  }
  const auto outcomes = runEachBatched(attempts.size(), 4, [&](std::size_t i) {
    return bind(*attempts[i].binder, *attempts[i].c);
  });
  Findings findings;
  findings.rule = "language-column";
  std::map<Site, std::string> refusedWrongly;
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    const Attempt& a = attempts[i];
    const Outcome& o = outcomes[i];
    const Site site{a.binder->op->symbol, a.binder->attribute};
    if (o.finished() && o.report == "no receiver") continue;
    findings.covered.insert(site);
    if (o.misbehaved()) findings.troubled.insert(site);
    if (a.c->taken && o.misbehaved()) refusedWrongly[site] = std::string(a.c->what) + ": " + o.describe();
    if (!a.c->taken && o.misbehaved()) {
      std::string& found = findings.misbehaving[site];
      found += (found.empty() ? "" : ", ") + std::string(a.c->what) + ": " + o.describe();
    }
  }
  std::cout << "binding operations: " << all.size() << ", " << attempts.size() << " calls\n";
  printSites("operations where GTK did not take a control cleanly", refusedWrongly);
  EXPECT_TRUE(refusedWrongly.empty());
  EXPECT_GE(findings.covered.size(), 3u);
  expectAgreement(findings);
}

}  // namespace
