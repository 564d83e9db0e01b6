// Which operations GTK cannot give a tree iterator that names no row of the
// model they read it in: every operation of a tree model, a store, a filter,
// a sort model, or of a class that reads a model's rows (a selection, a combo
// box, a cell area, a column), called on a list store, a tree store, and a
// filter and a sort model over a list store, with an iterator moved past the
// model's last row and with one whose row was removed (through it, for a
// store; from the store below, for a filter or a sort model); and, for the
// classes that read another object's model, with a row of the store below
// where that model is a filter or a sort model over it. A site misbehaves
// where such a call crashes, hangs, meets a critical or reads what GTK freed
// (GLib's slices from malloc, freed pages unreadable), while the same call
// with a row the model has finishes without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Arguments.hpp"
#include "Batches.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "FreedPages.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

// The model the receiver reads its rows in.
enum class Kind { ListStore, TreeStore, Filter, Sort };

// The iterator the call is given.
enum class Given { PastTheEnd, Removed, OfTheStoreBelow, Own };

const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::ListStore: return "list store";
    case Kind::TreeStore: return "tree store";
    case Kind::Filter: return "filter";
    case Kind::Sort: return "sort model";
  }
  return "";
}

const char* nameOf(Given given) {
  switch (given) {
    case Given::PastTheEnd: return "past the last row";
    case Given::Removed: return "its row removed";
    case Given::OfTheStoreBelow: return "a row of the store below";
    case Given::Own: return "a row it has";
  }
  return "";
}

bool isTreeIter(const Slot& slot) {
  if (g_type_info_get_tag(slot.type) != GI_TYPE_TAG_INTERFACE) return false;
  GIBaseInfo* iface = g_type_info_get_interface(slot.type);
  const bool iterator = typeOf(iface) == GTK_TYPE_TREE_ITER;
  g_base_info_unref(iface);
  return iterator && g_arg_info_get_direction(slot.arg) != GI_DIRECTION_OUT;
}

// The iterator a filter or a sort model converts from, which is its child
// model's.
bool isChildIterator(const std::string& argument) { return argument == "child_iter"; }

// The models an operation of `owner` is tried on; none for a class that
// does not read a model's rows.
std::vector<Kind> kindsFor(GType owner) {
  if (owner == GTK_TYPE_LIST_STORE) return {Kind::ListStore};
  if (owner == GTK_TYPE_TREE_STORE) return {Kind::TreeStore};
  if (owner == GTK_TYPE_TREE_MODEL_FILTER) return {Kind::Filter};
  if (owner == GTK_TYPE_TREE_MODEL_SORT) return {Kind::Sort};
  for (GType reader : {GTK_TYPE_TREE_MODEL, GTK_TYPE_TREE_SELECTION, GTK_TYPE_COMBO_BOX, GTK_TYPE_CELL_AREA,
                       GTK_TYPE_TREE_VIEW_COLUMN}) {
    if (owner == reader) return {Kind::ListStore, Kind::TreeStore, Kind::Filter, Kind::Sort};
  }
  return {};
}

// Whether the receiver reads the rows of a model it is given or holds,
// rather than being the model: a row of another model reaches it as easily.
bool readsAnotherModel(GType owner) { return !g_type_is_a(owner, GTK_TYPE_TREE_MODEL) && owner != GTK_TYPE_TREE_MODEL; }

struct RowSite {
  Site site;
  const Operation* op = nullptr;
  std::vector<Kind> kinds;
};

struct Attempt {
  const RowSite* site = nullptr;
  Kind kind = Kind::ListStore;
  Given given = Given::Own;
};

std::vector<Given> givensFor(const RowSite& s, Kind kind) {
  std::vector<Given> givens = {Given::PastTheEnd, Given::Removed};
  const bool layered = kind == Kind::Filter || kind == Kind::Sort;
  if (layered && readsAnotherModel(s.op->ownerType())) givens.push_back(Given::OfTheStoreBelow);
  return givens;
}

std::vector<RowSite> rowSites() {
  std::vector<RowSite> found;
  for (const Operation& op : gtkOperations()) {
    if (!op.isMethod() || waitsForAnswer(op)) continue;
    const std::vector<Kind> kinds = kindsFor(op.ownerType());
    if (kinds.empty() || !callable(op, {})) continue;
    for (const Slot& slot : slotsOf(op)) {
      if (isTreeIter(slot)) found.push_back(RowSite{{op.symbol, slot.name}, &op, kinds});
    }
  }
  return found;
}

// ---- In the child

constexpr int rowsInAStore = 3;

// A list store and a tree store of three rows of text, and a filter and a
// sort model over the list store.
struct Models {
  GtkListStore* list = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_INT);
  GtkTreeStore* tree = gtk_tree_store_new(2, G_TYPE_STRING, G_TYPE_INT);
  GtkTreeModel* filter = nullptr;
  GtkTreeModel* sort = nullptr;

  Models() {
    for (int i = 0; i < rowsInAStore; ++i) {
      const std::string name = "row " + std::to_string(i);
      gtk_list_store_insert_with_values(list, nullptr, -1, 0, name.c_str(), 1, i, -1);
      gtk_tree_store_insert_with_values(tree, nullptr, nullptr, -1, 0, name.c_str(), 1, i, -1);
    }
    filter = gtk_tree_model_filter_new(GTK_TREE_MODEL(list), nullptr);
    sort = gtk_tree_model_sort_new_with_model(GTK_TREE_MODEL(list));
  }

  GtkTreeModel* of(Kind kind) const {
    switch (kind) {
      case Kind::ListStore: return GTK_TREE_MODEL(list);
      case Kind::TreeStore: return GTK_TREE_MODEL(tree);
      case Kind::Filter: return filter;
      case Kind::Sort: return sort;
    }
    return nullptr;
  }

  // The store a row of `kind` stands for in the end.
  GtkTreeModel* storeBelow(Kind kind) const { return kind == Kind::TreeStore ? GTK_TREE_MODEL(tree) : GTK_TREE_MODEL(list); }
};

GtkTreeIter* nthRow(GtkTreeModel* model, int n) {
  auto* row = g_new0(GtkTreeIter, 1);
  gtk_tree_model_iter_nth_child(model, row, nullptr, n);
  return row;
}

GtkTreeIter* lastRow(GtkTreeModel* model) { return nthRow(model, gtk_tree_model_iter_n_children(model, nullptr) - 1); }

GtkTreeIter* walkedPastTheEnd(GtkTreeModel* model) {
  auto* row = g_new0(GtkTreeIter, 1);
  for (bool more = gtk_tree_model_get_iter_first(model, row); more; more = gtk_tree_model_iter_next(model, row)) {
  }
  return row;
}

// The last row removed: through the iterator, for a store; from the store
// below, for a filter or a sort model, whose iterator of it is kept.
GtkTreeIter* removedLast(const Models& models, GtkTreeModel* model) {
  GtkTreeIter* row = lastRow(model);
  if (GTK_IS_LIST_STORE(model)) {
    gtk_list_store_remove(GTK_LIST_STORE(model), row);
  } else if (GTK_IS_TREE_STORE(model)) {
    gtk_tree_store_remove(GTK_TREE_STORE(model), row);
  } else {
    GtkTreeIter* below = lastRow(GTK_TREE_MODEL(models.list));
    gtk_list_store_remove(models.list, below);
  }
  return row;
}

GtkTreeIter* iteratorFor(const Models& models, GtkTreeModel* model, Given given) {
  switch (given) {
    case Given::PastTheEnd: return walkedPastTheEnd(model);
    case Given::Removed: return removedLast(models, model);
    case Given::OfTheStoreBelow: return lastRow(GTK_TREE_MODEL(models.list));
    case Given::Own: return lastRow(model);
  }
  return nullptr;
}

// The receiver of `owner` reading its rows in `model`.
gpointer receiverFor(GType owner, GtkTreeModel* model) {
  if (g_type_is_a(owner, GTK_TYPE_TREE_MODEL) || owner == GTK_TYPE_TREE_MODEL) return model;
  if (owner == GTK_TYPE_TREE_SELECTION) {
    GtkWidget* view = gtk_tree_view_new_with_model(model);
    g_object_ref_sink(view);
    return gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
  }
  if (owner == GTK_TYPE_COMBO_BOX) return g_object_ref_sink(gtk_combo_box_new_with_model(model));
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  if (owner == GTK_TYPE_TREE_VIEW_COLUMN) {
    return g_object_ref_sink(gtk_tree_view_column_new_with_attributes("name", text, "text", 0, nullptr));
  }
  GtkCellArea* area = gtk_cell_area_box_new();
  g_object_ref_sink(area);
  gtk_cell_area_add(area, text);
  gtk_cell_area_attribute_connect(area, text, "text", 0);
  return area;
}

// The tried iterator for the site's argument; for its other iterators,
// none where GTK takes none (a sibling under the tried parent, a parent of
// the tried sibling), a row the model has otherwise (its first, the tried
// one being its last); the path of the model's last row for a path (a row
// signal's); the model for a model argument; a text for a value.
Supply rowsOf(const Attempt& a, const Models& models, GtkTreeModel* model, GtkTreeIter* tried) {
  return [&a, &models, model, tried](const Slot& slot, bool) -> std::optional<GIArgument> {
    GIArgument value{};
    if (slot.name == a.site->site.second) {
      value.v_pointer = tried;
      return value;
    }
    if (isTreeIter(slot)) {
      value.v_pointer = slot.nullable ? nullptr : nthRow(isChildIterator(slot.name) ? models.storeBelow(a.kind) : model, 0);
      return value;
    }
    if (slot.objectType == GTK_TYPE_TREE_MODEL) {
      value.v_pointer = model;
      return value;
    }
    if (g_type_info_get_tag(slot.type) == GI_TYPE_TAG_INTERFACE) {
      GIBaseInfo* iface = g_type_info_get_interface(slot.type);
      const bool isValue = typeOf(iface) == G_TYPE_VALUE;
      const bool isPath = typeOf(iface) == GTK_TYPE_TREE_PATH;
      g_base_info_unref(iface);
      if (isPath) {
        value.v_pointer = gtk_tree_path_new_from_indices(gtk_tree_model_iter_n_children(model, nullptr) - 1, -1);
        return value;
      }
      if (isValue) {
        auto* text = g_new0(GValue, 1);
        g_value_init(text, G_TYPE_STRING);
        g_value_set_static_string(text, "x");
        value.v_pointer = text;
        return value;
      }
    }
    return std::nullopt;
  };
}

std::string attempt(const Attempt& a) {
  const Models models;
  GtkTreeModel* model = models.of(a.kind);
  // A child iterator is the store's below: the store's own rows and ends.
  GtkTreeModel* rowsIn = isChildIterator(a.site->site.second) ? models.storeBelow(a.kind) : model;
  GtkTreeIter* tried = iteratorFor(models, rowsIn, a.given);
  gpointer receiver = receiverFor(a.site->op->ownerType(), model);
  Prepared prepared = prepare(*a.site->op, rowsOf(a, models, model, tried));
  // A node's reference is given back only after it was taken.
  if (a.given == Given::Own && a.site->site.first == "gtk_tree_model_unref_node") gtk_tree_model_ref_node(rowsIn, tried);
  GIArgument result{};
  armFreedPages();
  armCriticals();
  invoke(*a.site->op, receiver, prepared, result);
  return "returned";
}

std::vector<Attempt> attemptsOf(const std::vector<RowSite>& sites, bool own) {
  std::vector<Attempt> attempts;
  for (const RowSite& s : sites) {
    for (Kind kind : s.kinds) {
      if (own) {
        attempts.push_back(Attempt{&s, kind, Given::Own});
        continue;
      }
      for (Given given : givensFor(s, kind)) attempts.push_back(Attempt{&s, kind, given});
    }
  }
  return attempts;
}

constexpr std::size_t callsPerChild = 24;

std::string controlKey(const Attempt& a) { return a.site->site.first + " " + a.site->site.second + " " + nameOf(a.kind); }

TEST(Census, GoneRowGuardsEveryOperationGivenAnIteratorOfNoRowOfItsModel) {
  ASSERT_NE(std::getenv("G_SLICE"), nullptr) << "the census runs with GLib's slices from malloc";
  const std::vector<RowSite> sites = thisShard(rowSites(), [](const RowSite& s) { return s.site.first; });
  const std::vector<Attempt> tried = attemptsOf(sites, false);
  const std::vector<Attempt> controls = attemptsOf(sites, true);
  const auto outcomes = runEachBatched(tried.size(), callsPerChild, [&](std::size_t i) { return attempt(tried[i]); });
  const auto controlled =
      runEachBatched(controls.size(), callsPerChild, [&](std::size_t i) { return attempt(controls[i]); });
  std::map<std::string, const Outcome*> controlOf;
  for (std::size_t i = 0; i < controls.size(); ++i) controlOf[controlKey(controls[i])] = &controlled[i];
  // A row gone from the model the receiver is, and a row that is none of
  // the model a reader of another's rows reads: two refusals.
  Findings gone, notInModel;
  gone.rule = "gone-row";
  notInModel.rule = "row-not-in-model";
  // A store's own row signals are refused whatever the row.
  std::set<std::string> ownSignals;
  for (const Site& site : guardsOf("own-signal").value_or(std::set<Site>{})) ownSignals.insert(site.first);
  std::map<Site, std::string> anyway;
  const auto fileDetail = [](std::map<Site, std::string>& sites, const Site& site, const std::string& detail) {
    std::string& held = sites[site];
    held += (held.empty() ? "" : "; ") + detail;
  };
  for (std::size_t i = 0; i < tried.size(); ++i) {
    const Attempt& a = tried[i];
    const Outcome& o = outcomes[i];
    if (o.ending == Outcome::Ending::NoDisplay) continue;
    const bool store = a.kind == Kind::ListStore || a.kind == Kind::TreeStore;
    if (store && ownSignals.count(a.site->site.first) != 0) continue;
    const bool reader = readsAnotherModel(a.site->op->ownerType());
    const Site& site = a.site->site;
    const std::string detail = std::string(nameOf(a.kind)) + ", " + nameOf(a.given) + ": " + o.describe();
    Findings& findings = reader ? notInModel : gone;
    findings.covered.insert(site);
    if (!o.misbehaved()) continue;
    findings.troubled.insert(site);
    const Outcome* control = controlOf[controlKey(a)];
    if (control != nullptr && !control->misbehaved()) {
      fileDetail(findings.misbehaving, site, detail);
    } else {
      fileDetail(anyway, site, detail + " (with " + nameOf(Given::Own) + " too)");
    }
  }
  for (const Findings* findings : {&gone, &notInModel}) {
    for (const auto& entry : findings->misbehaving) anyway.erase(entry.first);
  }
  std::cout << "gone row sites: " << sites.size() << ", " << tried.size() + controls.size() << " calls\n";
  printSites("sites that misbehave with a row the model has as well", anyway);
  expectAgreement(gone);
  expectAgreement(notInModel);
}

}  // namespace
