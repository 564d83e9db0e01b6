// Which operations GTK cannot give an empty tree path: every operation with
// a tree path argument (or a path as its receiver), called with an empty path
// (and every other path pointing at the first row) on a realized window that
// shows a two-row store in a tree view, an icon view, a combo box and a cell
// view, once over a list store and once over a tree store. The receiver is
// each object of that window of the operation's type (the store itself for
// the model and drag interfaces). A crash or a hang counts only where the
// same call with the first row's path does not crash too.
#include <gtest/gtest.h>

#include <map>

#include "Arguments.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

bool isPath(GITypeInfo* type) {
  if (g_type_info_get_tag(type) != GI_TYPE_TAG_INTERFACE) return false;
  GIBaseInfo* iface = g_type_info_get_interface(type);
  const bool path = typeOf(iface) == GTK_TYPE_TREE_PATH;
  g_base_info_unref(iface);
  return path;
}

// The window every call runs on, made anew in each child.
struct Scene {
  GtkTreeModel* store;
  GtkWidget* treeView;
  GtkWidget* iconView;
  GtkWidget* comboBox;
  GtkWidget* cellView;
  GtkTreeSelection* selection;
  GtkTreeModel* filter;
  GtkTreeModel* sort;
  GtkTreeViewColumn* column;
  GtkCellRenderer* renderer;
  GtkTreeRowReference* rowReference;

  std::vector<gpointer> objects() const {
    return {store, treeView, iconView, comboBox, cellView, selection, filter, sort, column, renderer};
  }
};

// The classes of the scene's objects, in the order of Scene::objects().
std::vector<GType> sceneTypes(bool tree) {
  return {tree ? GTK_TYPE_TREE_STORE : GTK_TYPE_LIST_STORE, GTK_TYPE_TREE_VIEW, GTK_TYPE_ICON_VIEW, GTK_TYPE_COMBO_BOX,
          GTK_TYPE_CELL_VIEW, GTK_TYPE_TREE_SELECTION, GTK_TYPE_TREE_MODEL_FILTER, GTK_TYPE_TREE_MODEL_SORT,
          GTK_TYPE_TREE_VIEW_COLUMN, GTK_TYPE_CELL_RENDERER_TEXT};
}

GtkTreeModel* twoRowStore(bool tree) {
  if (tree) {
    GtkTreeStore* store = gtk_tree_store_new(2, G_TYPE_STRING, G_TYPE_INT);
    gtk_tree_store_insert_with_values(store, nullptr, nullptr, -1, 0, "first", 1, 1, -1);
    gtk_tree_store_insert_with_values(store, nullptr, nullptr, -1, 0, "second", 1, 2, -1);
    return GTK_TREE_MODEL(store);
  }
  GtkListStore* store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_INT);
  gtk_list_store_insert_with_values(store, nullptr, -1, 0, "first", 1, 1, -1);
  gtk_list_store_insert_with_values(store, nullptr, -1, 0, "second", 1, 2, -1);
  return GTK_TREE_MODEL(store);
}

Scene realizedScene(bool tree) {
  Scene s{};
  s.store = twoRowStore(tree);
  s.renderer = gtk_cell_renderer_text_new();
  s.column = gtk_tree_view_column_new_with_attributes("text", s.renderer, "text", 0, nullptr);
  s.treeView = gtk_tree_view_new_with_model(s.store);
  gtk_tree_view_append_column(GTK_TREE_VIEW(s.treeView), s.column);
  s.selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(s.treeView));
  s.iconView = gtk_icon_view_new_with_model(s.store);
  gtk_icon_view_set_text_column(GTK_ICON_VIEW(s.iconView), 0);
  s.comboBox = gtk_combo_box_new_with_model(s.store);
  GtkCellRenderer* comboText = gtk_cell_renderer_text_new();
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(s.comboBox), comboText, TRUE);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(s.comboBox), comboText, "text", 0);
  s.cellView = gtk_cell_view_new();
  gtk_cell_view_set_model(GTK_CELL_VIEW(s.cellView), s.store);
  s.filter = gtk_tree_model_filter_new(s.store, nullptr);
  s.sort = gtk_tree_model_sort_new_with_model(s.store);
  GtkTreePath* first = gtk_tree_path_new_first();
  s.rowReference = gtk_tree_row_reference_new(s.store, first);
  gtk_tree_path_free(first);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  for (GtkWidget* w : {s.treeView, s.iconView, s.comboBox, s.cellView}) gtk_container_add(GTK_CONTAINER(box), w);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_show_all(window);
  while (gtk_events_pending()) gtk_main_iteration();
  return s;
}

// One path argument of one operation, and where the receiver comes from.
struct PathSite {
  const Operation* op;
  std::string argument;  // the path argument, or the receiver's name
  bool receiverIsPath;
};

struct Attempt {
  const PathSite* site;
  bool tree;
  int receiver;  // index into the scene's objects, or -1 for none or a fresh instance
  bool control;  // the first row's path instead of the empty one
};

std::vector<PathSite> sites() {
  std::vector<PathSite> found;
  for (const Operation& op : gtkOperations()) {
    const bool receiverIsPath = op.isMethod() && op.ownerType() == GTK_TYPE_TREE_PATH;
    if (receiverIsPath) found.push_back(PathSite{&op, "path", true});
    for (const Slot& slot : slotsOf(op)) {
      if (g_arg_info_get_direction(slot.arg) == GI_DIRECTION_IN && isPath(slot.type)) {
        found.push_back(PathSite{&op, slot.name, false});
      }
    }
  }
  return found;
}

std::vector<int> receiversOf(const Operation& op, bool tree) {
  if (!op.isMethod()) return {-1};
  const GType owner = op.ownerType();
  std::vector<int> found;
  const std::vector<GType> types = sceneTypes(tree);
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (g_type_is_a(types[i], owner)) found.push_back(static_cast<int>(i));
  }
  if (found.empty()) found.push_back(-1);
  return found;
}

// The scene's own objects for arguments of their types, a row of the model
// the receiver shows for iterators, and the paths the attempt calls for.
Supply sceneSupply(const Scene& scene, gpointer receiver, const Attempt& a) {
  return [&scene, receiver, &a](const Slot& slot, bool making) -> std::optional<GIArgument> {
    GIArgument value{};
    if (g_arg_info_get_direction(slot.arg) != GI_DIRECTION_IN) return std::nullopt;
    if (isPath(slot.type)) {
      const bool empty = slot.name == a.site->argument && !a.control;
      value.v_pointer = !making ? reinterpret_cast<gpointer>(1) : empty ? gtk_tree_path_new() : gtk_tree_path_new_first();
      return value;
    }
    if (slot.objectType != G_TYPE_NONE && making) {
      for (gpointer object : scene.objects()) {
        if (g_type_is_a(G_OBJECT_TYPE(object), slot.objectType)) {
          value.v_pointer = object;
          return value;
        }
      }
    }
    if (g_type_info_get_tag(slot.type) == GI_TYPE_TAG_INTERFACE && making) {
      GIBaseInfo* iface = g_type_info_get_interface(slot.type);
      const GType type = typeOf(iface);
      g_base_info_unref(iface);
      if (type == GTK_TYPE_TREE_ITER) {
        GtkTreeModel* model = receiver != nullptr && GTK_IS_TREE_MODEL(receiver) ? GTK_TREE_MODEL(receiver) : scene.store;
        auto* iter = g_new0(GtkTreeIter, 1);
        gtk_tree_model_get_iter_first(model, iter);
        value.v_pointer = iter;
        return value;
      }
      if (type == GTK_TYPE_TREE_ROW_REFERENCE) {
        value.v_pointer = scene.rowReference;
        return value;
      }
    }
    return std::nullopt;
  };
}

std::string attempt(const Attempt& a) {
  const Scene scene = realizedScene(a.tree);
  const Operation& op = *a.site->op;
  gpointer receiver = nullptr;
  if (a.site->receiverIsPath) {
    receiver = a.control ? gtk_tree_path_new_first() : gtk_tree_path_new();
  } else if (op.isMethod() && a.receiver >= 0) {
    receiver = scene.objects()[static_cast<std::size_t>(a.receiver)];
  } else if (op.ownerType() == GTK_TYPE_TREE_ROW_REFERENCE) {
    receiver = scene.rowReference;
  } else if (op.isMethod()) {
    const auto made = instancesOf(op.ownerType(), 1);
    if (made.empty()) return "no receiver";
    receiver = makeInstance(made.front());
  }
  return callCounted(op, receiver, sceneSupply(scene, receiver, a));
}

std::vector<Outcome> run(const std::vector<Attempt>& attempts) {
  return runEach(attempts.size(), [&](std::size_t i) { return attempt(attempts[i]); });
}

TEST(Census, EmptyPathGuardsEveryOperationThatCannotTakeAnEmptyPath) {
  const std::vector<PathSite> all = sites();
  std::vector<Attempt> attempts;
  for (const PathSite& site : all) {
    if (!callable(*site.op, [](const Slot& slot, bool) -> std::optional<GIArgument> {
          if (!isPath(slot.type)) return std::nullopt;
          GIArgument any{};
          any.v_pointer = reinterpret_cast<gpointer>(1);
          return any;
        })) {
      continue;
    }
    for (bool tree : {false, true}) {
      for (int receiver : receiversOf(*site.op, tree)) attempts.push_back(Attempt{&site, tree, receiver, false});
    }
  }
  const auto outcomes = run(attempts);
  Findings findings;
  findings.rule = "empty-path";
  std::map<Site, std::string> refused;
  std::vector<Attempt> controls;
  std::vector<Suspect> suspects;
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    const Attempt& a = attempts[i];
    const Site site{a.site->op->symbol, a.site->argument};
    findings.covered.insert(site);
    const Outcome& o = outcomes[i];
    if (o.misbehaved()) findings.troubled.insert(site);
    const std::string where = std::string(a.tree ? "tree store" : "list store") + ", " +
                              (a.receiver >= 0 ? g_type_name(sceneTypes(a.tree)[a.receiver]) : "no scene receiver");
    if (!o.finished()) {
      controls.push_back(Attempt{a.site, a.tree, a.receiver, true});
      suspects.push_back(Suspect{site, where + ": " + o.describe()});
    } else if (!o.criticals.empty()) {
      refused[site] = where + ": " + o.criticals.front();
    }
  }
  // A call that crashes with a real row's path too is not the empty path's.
  const auto anyway = settleAgainstControls(findings, suspects, run(controls));
  for (const auto& entry : findings.misbehaving) refused.erase(entry.first);
  std::cout << "path sites: " << all.size() << ", " << attempts.size() << " calls\n";
  printSites("sites GTK refuses itself (a critical, no crash)", refused);
  printSites("sites that misbehave with the first row's path as well", anyway);
  expectAgreement(findings);
}

}  // namespace
