// What a store does with a value its column cannot hold, and a model with a
// column it lacks: every cell setter of every store (a method of a model
// class that writes a GValue into a row) is given, on a store of a number,
// a text and a widget column, values GTK stores (of the column's type, one
// it converts into that type) and values it cannot (a text or an object for
// the number, a number for the widget, an empty GValue); every getter of a
// model that takes a number is given, on each of GTK's models of two
// columns, the columns it has and three it lacks. A site needs its guard
// where GTK warns or logs a critical for what it cannot take; what it takes
// must pass cleanly at every site.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "Arguments.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

// A GValue argument, or a list of GValues.
bool takesValues(const Slot& slot) {
  if (g_type_info_get_tag(slot.type) == GI_TYPE_TAG_ARRAY) {
    GITypeInfo* element = g_type_info_get_param_type(slot.type, 0);
    const bool values = isRecordOf(element, G_TYPE_VALUE);
    g_base_info_unref(element);
    return values;
  }
  return isRecordOf(slot.type, G_TYPE_VALUE);
}

bool isModelType(GType type) { return type != G_TYPE_NONE && g_type_is_a(type, GTK_TYPE_TREE_MODEL); }

// ---- The values of a store's cells

enum Column { NumberColumn, TextColumn, WidgetColumn };

struct CellCase {
  const char* what;
  Column column;
  std::function<void(GValue*)> make;  // fills the empty value
  bool stored;                        // GTK stores it (as it is or converted)
};

const std::vector<CellCase>& cellCases() {
  static const std::vector<CellCase> cases = {
      {"a number", NumberColumn, [](GValue* v) { g_value_set_int(g_value_init(v, G_TYPE_INT), 3); }, true},
      {"a double for the number", NumberColumn, [](GValue* v) { g_value_set_double(g_value_init(v, G_TYPE_DOUBLE), 2.5); },
       true},
      {"a number for the text", TextColumn, [](GValue* v) { g_value_set_int(g_value_init(v, G_TYPE_INT), 3); }, true},
      {"a label for the widget", WidgetColumn,
       [](GValue* v) { g_value_take_object(g_value_init(v, GTK_TYPE_LABEL), g_object_ref_sink(gtk_label_new("a"))); },
       true},
      {"a text for the number", NumberColumn,
       [](GValue* v) { g_value_set_string(g_value_init(v, G_TYPE_STRING), "twelve"); }, false},
      {"a label for the number", NumberColumn,
       [](GValue* v) { g_value_take_object(g_value_init(v, GTK_TYPE_LABEL), g_object_ref_sink(gtk_label_new("a"))); },
       false},
      {"a number for the widget", WidgetColumn, [](GValue* v) { g_value_set_int(g_value_init(v, G_TYPE_INT), 3); },
       false},
      {"an empty value", NumberColumn, [](GValue*) {}, false},
  };
  return cases;
}

struct CellSite {
  const Operation* op = nullptr;
  std::string values;  // the GValue argument, or the list of them
};

// A store's cell setter: a method of a model class that writes into a row
// it is given, or one it makes, and takes GValues for it.
std::vector<CellSite> cellSites() {
  std::vector<CellSite> found;
  for (const Operation& op : gtkOperations()) {
    if (!op.isMethod() || !G_TYPE_IS_CLASSED(op.ownerType()) || !isModelType(op.ownerType())) continue;
    bool row = false;
    std::string values;
    for (const Slot& slot : slotsOf(op)) {
      row = row || isRecordOf(slot.type, GTK_TYPE_TREE_ITER);
      if (takesValues(slot) && g_arg_info_get_direction(slot.arg) == GI_DIRECTION_IN) values = slot.name;
    }
    if (row && !values.empty()) found.push_back({&op, values});
  }
  return found;
}

// In the child: a store of the census's three columns with one row.
GObject* storeWithRow(GType owner, GtkTreeIter* row) {
  GType types[] = {G_TYPE_INT, G_TYPE_STRING, GTK_TYPE_WIDGET};
  if (g_type_is_a(owner, GTK_TYPE_TREE_STORE)) {
    GtkTreeStore* store = gtk_tree_store_newv(3, types);
    gtk_tree_store_append(store, row, nullptr);
    return G_OBJECT(store);
  }
  GtkListStore* store = gtk_list_store_newv(3, types);
  gtk_list_store_append(store, row);
  return G_OBJECT(store);
}

std::string storeCell(const CellSite& site, const CellCase& c) {
  GtkTreeIter row;
  GObject* store = storeWithRow(site.op->ownerType(), &row);
  GValue value = G_VALUE_INIT;
  gint column = c.column;
  c.make(&value);
  const Supply supply = [&](const Slot& slot, bool) -> std::optional<GIArgument> {
    GIArgument a{};
    if (slot.name == site.values) {
      a.v_pointer = &value;
    } else if (g_type_info_get_tag(slot.type) == GI_TYPE_TAG_ARRAY) {
      a.v_pointer = &column;  // the list of columns
    } else if (slot.name == "column") {
      a.v_int32 = column;
    } else if (slot.described) {
      a.v_int32 = 1;  // one column, one value
    } else if (isRecordOf(slot.type, GTK_TYPE_TREE_ITER) && g_arg_info_get_direction(slot.arg) == GI_DIRECTION_IN) {
      a.v_pointer = slot.nullable ? nullptr : &row;  // the row, or the top level
    } else {
      return std::nullopt;
    }
    return a;
  };
  return callCounted(*site.op, store, supply);
}

// What GTK does not store it warns of, and reports success; what it stores
// it takes cleanly.
TEST(Census, CellGuardsEveryValueItsColumnCannotHold) {
  const std::vector<CellSite> all = cellSites();
  struct Attempt {
    const CellSite* site;
    const CellCase* c;
  };
  std::vector<Attempt> attempts;
  for (const CellSite& site : all) {
    for (const CellCase& c : cellCases()) attempts.push_back({&site, &c});
  }
  const auto outcomes =
      runEach(attempts.size(), [&](std::size_t i) { return storeCell(*attempts[i].site, *attempts[i].c); });
  Findings findings;
  findings.rule = "cell";
  std::map<Site, std::string> refusedWrongly;
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    const Attempt& a = attempts[i];
    const Outcome& o = outcomes[i];
    const Site site{a.site->op->symbol, a.site->values};
    findings.covered.insert(site);
    if (o.misbehaved()) findings.troubled.insert(site);
    if (a.c->stored && o.misbehaved()) refusedWrongly[site] = std::string(a.c->what) + ": " + o.describe();
    if (!a.c->stored && o.misbehaved() && o.finished()) {
      std::string& found = findings.misbehaving[site];
      found += (found.empty() ? "" : ", ") + std::string(a.c->what);
    }
  }
  std::cout << "cell sites: " << all.size() << ", " << attempts.size() << " calls\n";
  printSites("sites where GTK did not take cleanly what it stores", refusedWrongly);
  EXPECT_TRUE(refusedWrongly.empty());
  EXPECT_GE(all.size(), 6u);
  expectAgreement(findings);
}

// ---- The columns of a model's getters

enum class ModelKind { List, Tree, Filter, Sort };
const ModelKind modelKinds[] = {ModelKind::List, ModelKind::Tree, ModelKind::Filter, ModelKind::Sort};
const char* nameOf(ModelKind kind) {
  switch (kind) {
    case ModelKind::List: return "list store";
    case ModelKind::Tree: return "tree store";
    case ModelKind::Filter: return "filter";
    case ModelKind::Sort: return "sort";
  }
  return "";
}

// Two columns: one the model has, the last, one past, far past, before.
const gint columnsTried[] = {0, 1, 2, 9, -1};
bool hasColumn(gint column) { return column >= 0 && column < 2; }

struct ColumnSite {
  const Operation* op = nullptr;
  std::string argument;
};

bool isInteger(GITypeTag tag) { return tag >= GI_TYPE_TAG_INT8 && tag <= GI_TYPE_TAG_UINT64; }

// A model's getter: a method of a model class or interface named get_...
// that takes a number.
std::vector<ColumnSite> columnSites() {
  std::vector<ColumnSite> found;
  for (const Operation& op : gtkOperations()) {
    if (!op.isMethod() || !isModelType(op.ownerType())) continue;
    if (std::string(g_base_info_get_name(op.info)).rfind("get_", 0) != 0) continue;
    for (const Slot& slot : slotsOf(op)) {
      if (g_arg_info_get_direction(slot.arg) == GI_DIRECTION_IN && !slot.described &&
          isInteger(g_type_info_get_tag(slot.type))) {
        found.push_back({&op, slot.name});
      }
    }
  }
  return found;
}

// In the child: GTK's model of that kind, of a number and a text column,
// with a row, and its first row.
GtkTreeModel* modelWithRow(ModelKind kind, GtkTreeIter* row) {
  GType types[] = {G_TYPE_INT, G_TYPE_STRING};
  GtkTreeModel* model = nullptr;
  if (kind == ModelKind::Tree) {
    GtkTreeStore* store = gtk_tree_store_newv(2, types);
    gtk_tree_store_insert_with_values(store, nullptr, nullptr, -1, 0, 1, 1, "a", -1);
    model = GTK_TREE_MODEL(store);
  } else {
    GtkListStore* store = gtk_list_store_newv(2, types);
    gtk_list_store_insert_with_values(store, nullptr, -1, 0, 1, 1, "a", -1);
    model = GTK_TREE_MODEL(store);
    if (kind == ModelKind::Filter) model = gtk_tree_model_filter_new(model, nullptr);
    if (kind == ModelKind::Sort) model = gtk_tree_model_sort_new_with_model(model);
  }
  gtk_tree_model_get_iter_first(model, row);
  return model;
}

std::string readColumn(const ColumnSite& site, ModelKind kind, gint column) {
  GtkTreeIter row;
  GtkTreeModel* model = modelWithRow(kind, &row);
  if (!G_TYPE_CHECK_INSTANCE_TYPE(model, site.op->ownerType())) return "not of the class";
  const Supply supply = [&](const Slot& slot, bool) -> std::optional<GIArgument> {
    GIArgument a{};
    if (slot.name == site.argument) {
      a.v_int32 = column;
    } else if (isRecordOf(slot.type, GTK_TYPE_TREE_ITER) && g_arg_info_get_direction(slot.arg) == GI_DIRECTION_IN) {
      a.v_pointer = &row;
    } else {
      return std::nullopt;
    }
    return a;
  };
  return callCounted(*site.op, model, supply);
}

// A column the model lacks meets a critical, and an empty answer.
TEST(Census, ColumnGuardsEveryModelGetterGivenAColumnItLacks) {
  const std::vector<ColumnSite> all = columnSites();
  struct Attempt {
    const ColumnSite* site;
    ModelKind kind;
    gint column;
  };
  std::vector<Attempt> attempts;
  for (const ColumnSite& site : all) {
    for (ModelKind kind : modelKinds) {
      for (gint column : columnsTried) attempts.push_back({&site, kind, column});
    }
  }
  const auto outcomes = runEach(attempts.size(), [&](std::size_t i) {
    return readColumn(*attempts[i].site, attempts[i].kind, attempts[i].column);
  });
  Findings findings;
  findings.rule = "column";
  std::map<Site, std::string> troubledWithItsColumns;
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    const Attempt& a = attempts[i];
    const Outcome& o = outcomes[i];
    if (o.finished() && o.report == "not of the class") continue;
    const Site site{a.site->op->symbol, a.site->argument};
    const std::string what = std::string(nameOf(a.kind)) + ", column " + std::to_string(a.column);
    findings.covered.insert(site);
    if (o.misbehaved()) findings.troubled.insert(site);
    if (hasColumn(a.column) && o.misbehaved()) troubledWithItsColumns[site] = what + ": " + o.describe();
    if (!hasColumn(a.column) && o.misbehaved()) {
      std::string& found = findings.misbehaving[site];
      found += (found.empty() ? "" : "; ") + what;
    }
  }
  std::cout << "getter sites: " << all.size() << ", " << attempts.size() << " calls\n";
  printSites("sites where GTK did not take cleanly a column the model has", troubledWithItsColumns);
  EXPECT_TRUE(troubledWithItsColumns.empty());
  expectAgreement(findings);
}

}  // namespace
