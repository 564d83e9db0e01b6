#include "HandlerProgram.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace Census::HandlerReentry {

bool isRecord(const Slot& slot, GType type) {
  if (g_type_info_get_tag(slot.type) != GI_TYPE_TAG_INTERFACE || !g_type_info_is_pointer(slot.type)) return false;
  GIBaseInfo* iface = g_type_info_get_interface(slot.type);
  const bool same = typeOf(iface) == type;
  g_base_info_unref(iface);
  return same;
}

const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::Usual: return "the usual arguments";
    case Kind::Same: return "the same row, page or context";
    case Kind::Above: return "the row above";
    case Kind::Below: return "a row below";
    case Kind::Next: return "the next row";
    case Kind::Earlier: return "an earlier row";
    case Kind::Unrelated: return "an unrelated row, page or context";
  }
  return "";
}

Program program;

namespace {

bool isCallback(const Slot& slot) {
  if (g_type_info_get_tag(slot.type) != GI_TYPE_TAG_INTERFACE) return false;
  GIBaseInfo* iface = g_type_info_get_interface(slot.type);
  const bool callback = g_base_info_get_type(iface) == GI_INFO_TYPE_CALLBACK;
  g_base_info_unref(iface);
  return callback;
}

GtkWidget* pageOfKind(GtkNotebook* notebook);

// A widget destroyed inside a notebook's addition of a page, given a kind:
// the page it names.
bool destroysPage(const Operation& op) {
  return op.symbol == "gtk_widget_destroy" && GTK_IS_NOTEBOOK(program.receiver) && program.kind != Kind::Usual;
}

bool canGive(const Operation& op, GObject* receiver);

Moment momentOf(const char* place, const Where& where);

void runProgramCode(const char* place, const Where& where = {}) {
  if (!program.outerRunning || program.depth > 0) return;
  ++program.runs;
  program.places.insert(place);
  program.stood = program.stood || where.hasRow || where.page != nullptr || where.hasContext;
  if (program.inner == nullptr) {
    program.moments.push_back(momentOf(place, where));
    return;
  }
  if (program.runs != program.at) return;
  program.where = where;
  GObject* receiver = receiverOf(*program.inner);
  // A kind of argument this run has none of is not tried.
  if (receiver == nullptr || !canGive(*program.inner, receiver)) return;
  ++program.depth;
  program.madeInner = true;
  call(*program.inner, receiver, false);
  --program.depth;
}

// Stands for a callback of any type: the answer is FALSE, NULL or 0 (go
// on, nothing found).
gpointer programCallback() {
  runProgramCode("callback");
  return nullptr;
}

// The same for a callback of a walk of rows, whose second argument is the
// row it is at (a model's foreach, a view's map of expanded rows and
// selection).
gpointer walkCallback(gpointer walked, GtkTreePath* path) {
  Where where;
  where.model = G_IS_OBJECT(walked) ? modelOf(G_OBJECT(walked)) : nullptr;
  where.hasRow = where.model != nullptr && path != nullptr && gtk_tree_model_get_iter(where.model, &where.row, path);
  runProgramCode("callback", where);
  return nullptr;
}

// Whether a callback type's second argument is a tree path.
bool walksRows(const Slot& slot) {
  GIBaseInfo* iface = g_type_info_get_interface(slot.type);
  bool walks = false;
  if (g_callable_info_get_n_args(iface) >= 2) {
    GIArgInfo* second = g_callable_info_get_arg(iface, 1);
    GITypeInfo* type = g_arg_info_get_type(second);
    if (g_type_info_get_tag(type) == GI_TYPE_TAG_INTERFACE) {
      GIBaseInfo* record = g_type_info_get_interface(type);
      walks = typeOf(record) == GTK_TYPE_TREE_PATH;
      g_base_info_unref(record);
    }
    g_base_info_unref(type);
    g_base_info_unref(second);
  }
  g_base_info_unref(iface);
  return walks;
}

// What the program's own calls are given as a callback.
gpointer quietCallback() { return nullptr; }

// Where a signal's arguments say the run stands: the first row it names
// (an iterator, or a path of the model now), the widget a notebook adds,
// the context a status bar pushes.
Where whereOf(guint count, const GValue* values) {
  Where where;
  GObject* instance =
      count > 0 && G_VALUE_HOLDS_OBJECT(&values[0]) ? G_OBJECT(g_value_get_object(&values[0])) : nullptr;
  if (instance == nullptr) return where;
  GtkTreeModel* model = modelOf(instance);
  for (guint i = 1; i < count; ++i) {
    const GValue* value = &values[i];
    if (model != nullptr && !where.hasRow && G_VALUE_HOLDS(value, GTK_TYPE_TREE_ITER) && g_value_get_boxed(value)) {
      where.row = *static_cast<GtkTreeIter*>(g_value_get_boxed(value));
      where.hasRow = true;
    } else if (model != nullptr && !where.hasRow && G_VALUE_HOLDS(value, GTK_TYPE_TREE_PATH) &&
               g_value_get_boxed(value)) {
      where.hasRow = gtk_tree_model_get_iter(model, &where.row, static_cast<GtkTreePath*>(g_value_get_boxed(value)));
    } else if (GTK_IS_NOTEBOOK(instance) && G_VALUE_HOLDS(value, GTK_TYPE_WIDGET)) {
      where.page = GTK_WIDGET(g_value_get_object(value));
    } else if (GTK_IS_STATUSBAR(instance) && G_VALUE_HOLDS_UINT(value) && !where.hasContext) {
      where.context = g_value_get_uint(value);
      where.hasContext = true;
    }
  }
  where.model = where.hasRow ? model : nullptr;
  return where;
}

}  // namespace

GObject* receiverOf(const Operation& op) {
  if (destroysPage(op)) {
    GtkWidget* page = program.where.page != nullptr ? pageOfKind(GTK_NOTEBOOK(program.receiver)) : nullptr;
    return page != nullptr ? G_OBJECT(page) : nullptr;
  }
  if (program.model != nullptr && g_type_is_a(G_OBJECT_TYPE(program.model), op.ownerType())) {
    if (!g_type_is_a(G_OBJECT_TYPE(program.receiver), op.ownerType())) return G_OBJECT(program.model);
  }
  return program.receiver;
}

GtkTreeModel* modelOf(GObject* receiver) {
  return GTK_IS_TREE_MODEL(receiver) ? GTK_TREE_MODEL(receiver) : shownModel(receiver);
}

// A child's earlier pairs leave their receivers connected: only the
// current receiver's and its model's emissions are the program's.
void programHandler(GClosure* closure, GValue*, guint count, const GValue* values, gpointer, gpointer) {
  if (count > 0 && G_VALUE_HOLDS_OBJECT(&values[0])) {
    const gpointer instance = g_value_get_object(&values[0]);
    if (instance != program.receiver && instance != program.model) return;
  }
  runProgramCode(static_cast<const char*>(closure->data), whereOf(count, values));
}

void connectProgram(GObject* object) { connectToOwnSignals(object, programHandler); }

namespace {

// The row a call is given: the first, and down its first children as far
// as they go (a child row's removal reads its parent afterwards).
bool firstDeepest(GtkTreeModel* model, GtkTreeIter* row) {
  if (model == nullptr || !gtk_tree_model_get_iter_first(model, row)) return false;
  GtkTreeIter child;
  while (gtk_tree_model_iter_children(model, &child, row)) *row = child;
  return true;
}

// The row of `kind` relative to `at` in `model`: false when there is none.
bool rowOfKind(GtkTreeModel* model, const GtkTreeIter& at, Kind kind, GtkTreeIter* row) {
  GtkTreeIter from = at;
  switch (kind) {
    case Kind::Same: *row = at; return true;
    case Kind::Above: return gtk_tree_model_iter_parent(model, row, &from);
    case Kind::Below: return gtk_tree_model_iter_children(model, row, &from);
    case Kind::Next: *row = at; return gtk_tree_model_iter_next(model, row);
    case Kind::Earlier: *row = at; return gtk_tree_model_iter_previous(model, row);
    case Kind::Unrelated: {
      // The last top-level row that holds neither `at` nor is it.
      GtkTreePath* atPath = gtk_tree_model_get_path(model, &from);
      bool found = false;
      for (int i = gtk_tree_model_iter_n_children(model, nullptr) - 1; i >= 0 && !found; --i) {
        if (!gtk_tree_model_iter_nth_child(model, row, nullptr, i)) continue;
        GtkTreePath* path = gtk_tree_model_get_path(model, row);
        found = gtk_tree_path_compare(path, atPath) != 0 && !gtk_tree_path_is_ancestor(path, atPath);
        gtk_tree_path_free(path);
      }
      gtk_tree_path_free(atPath);
      return found;
    }
    case Kind::Usual: break;
  }
  return false;
}

bool firstDeepest(GtkTreeModel* model, GtkTreeIter* row);

Moment momentOf(const char* place, const Where& where) {
  Moment moment{place};
  std::vector<GtkTreeIter> given;
  GtkTreeIter usual;
  if (where.hasRow && firstDeepest(where.model, &usual)) given.push_back(usual);
  for (const Kind kind : rowKinds) {
    GtkTreeIter row;
    if (!where.hasRow || !rowOfKind(where.model, where.row, kind, &row)) continue;
    const unsigned bit = 1u << static_cast<unsigned>(kind);
    moment.rows |= bit;
    const bool repeated = std::any_of(given.begin(), given.end(), [&](const GtkTreeIter& other) {
      return other.user_data == row.user_data && other.user_data2 == row.user_data2;
    });
    if (!repeated) moment.fresh |= bit;
    given.push_back(row);
  }
  return moment;
}

// A row of `model` other than `row`, for a call's second row (a swap's).
bool otherRow(GtkTreeModel* model, const GtkTreeIter& row, GtkTreeIter* other) {
  for (int i = 0; gtk_tree_model_iter_nth_child(model, other, nullptr, i); ++i) {
    if (other->user_data != row.user_data) return true;
  }
  return false;
}

// The page a kind names inside a notebook's addition: the page being added,
// or another.
GtkWidget* pageOfKind(GtkNotebook* notebook) {
  GtkWidget* added = program.where.page;
  if (program.kind == Kind::Same) return added;
  for (int i = 0; i < gtk_notebook_get_n_pages(notebook); ++i) {
    if (gtk_notebook_get_nth_page(notebook, i) != added) return gtk_notebook_get_nth_page(notebook, i);
  }
  return nullptr;
}

// The arguments of the program's call of `kind`, where they name what the
// run stands on; none where the usual ones stand.
std::optional<GIArgument> argumentOfKind(const Slot& slot, GObject* receiver, bool making, int& rows) {
  GIArgument a{};
  const Where& where = program.where;
  const bool iter = isRecord(slot, GTK_TYPE_TREE_ITER), path = isRecord(slot, GTK_TYPE_TREE_PATH);
  if (iter || path) {
    GtkTreeModel* model = modelOf(receiver);
    GtkTreeIter row;
    if (!where.hasRow || model != where.model || !rowOfKind(model, where.row, program.kind, &row)) return std::nullopt;
    if (rows++ > 0 && !otherRow(model, row, &row)) return std::nullopt;
    if (!making) return a;
    a.v_pointer = iter ? static_cast<gpointer>(gtk_tree_iter_copy(&row))
                       : static_cast<gpointer>(gtk_tree_model_get_path(model, &row));
    return a;
  }
  const bool other = program.kind == Kind::Unrelated;
  if (GTK_IS_NOTEBOOK(receiver) && where.page != nullptr && (program.kind == Kind::Same || other)) {
    GtkWidget* page = pageOfKind(GTK_NOTEBOOK(receiver));
    if (page == nullptr) return std::nullopt;
    if (slot.name == "page_num") {
      a.v_int32 = gtk_notebook_page_num(GTK_NOTEBOOK(receiver), page);
      return a;
    }
    if (slot.name == "child" || slot.name == "widget") {
      a.v_pointer = page;
      return a;
    }
  }
  if (GTK_IS_STATUSBAR(receiver) && where.hasContext && (program.kind == Kind::Same || other)) {
    if (slot.name == "context_id") {
      a.v_uint32 = other ? where.context + 1 : where.context;
      return a;
    }
    // The census's status bar holds no message before the run's, the first
    // it numbers.
    if (slot.name == "message_id") {
      a.v_uint32 = other ? 0 : 1;
      return a;
    }
  }
  // The column the model sorts by (the census sorts it by its first).
  if (slot.name == "sort_column_id" && program.kind == Kind::Same) {
    a.v_int32 = 0;
    return a;
  }
  return std::nullopt;
}

// Whether an operation takes an argument of a kind the program's call is
// to be given, at the run the call is made in.
bool canGive(const Operation& op, GObject* receiver) {
  if (program.kind == Kind::Usual || destroysPage(op)) return true;
  int rows = 0;
  bool given = false;
  for (const Slot& slot : slotsOf(op)) given = given || argumentOfKind(slot, receiver, false, rows).has_value();
  return given;
}

// How an outer call's arguments vary from the usual ones, which GTK may
// walk with or not: its booleans TRUE, its rows the first or the last
// top-level row with rows under it (a tree view expands or collapses only
// such a row; the census's view shows the first expanded, the last not).
// A row below the top level, the deepest under the last of those rows,
// lets a view expand below the top level.
constexpr int flagsOn = 1, firstWithChildren = 2, lastWithChildren = 4, deepUnderLast = 8;

// A list store of the columns of `model`, which a view showing `model`
// takes in its place (an icon view refuses one without its text column).
GtkTreeModel* likeModel(GtkTreeModel* model) {
  std::vector<GType> columns(gtk_tree_model_get_n_columns(model));
  for (std::size_t i = 0; i < columns.size(); ++i)
    columns[i] = gtk_tree_model_get_column_type(model, static_cast<int>(i));
  return GTK_TREE_MODEL(gtk_list_store_newv(static_cast<int>(columns.size()), columns.data()));
}

// A value of the receiver's property `name` GTK takes: a model like the
// one it shows, a fresh instance for another object, the property's
// default otherwise.
GValue* valueOfProperty(GObject* receiver, const std::string& name) {
  GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(receiver), name.c_str());
  GValue* value = g_new0(GValue, 1);
  g_value_init(value, spec->value_type);
  GtkTreeModel* shown = shownModel(receiver);
  if (shown != nullptr && g_type_is_a(GTK_TYPE_LIST_STORE, spec->value_type)) {
    g_value_take_object(value, likeModel(shown));
  } else if (G_TYPE_IS_OBJECT(spec->value_type) || G_TYPE_IS_INTERFACE(spec->value_type)) {
    const std::vector<GType> made = instancesOf(spec->value_type, 1);
    if (!made.empty()) g_value_take_object(value, makeInstance(made.front()));
  } else {
    g_param_value_set_default(spec, value);
  }
  return value;
}

// Rows and paths of the model now, the merge id and path a UI manager handed
// out, the program's code as the outer call's callbacks, the outer call's
// variant, and the property an inner call sets by name; the usual stand-ins
// for the rest.
Supply argumentsOn(GObject* receiver, bool outer, int variant = 0) {
  auto rows = std::make_shared<int>(0);
  return [receiver, outer, variant, rows](const Slot& slot, bool making) -> std::optional<GIArgument> {
    GIArgument a{};
    if (outer && (variant & flagsOn) != 0 && g_type_info_get_tag(slot.type) == GI_TYPE_TAG_BOOLEAN) {
      a.v_boolean = TRUE;
      return a;
    }
    if (!outer && !program.property.empty() && making) {
      if (slot.name == "name" && g_type_info_get_tag(slot.type) == GI_TYPE_TAG_UTF8) {
        a.v_pointer = const_cast<char*>(program.property.c_str());
        return a;
      }
      if (slot.name == "value" && isRecord(slot, G_TYPE_VALUE)) {
        a.v_pointer = valueOfProperty(receiver, program.property);
        return a;
      }
    }
    if (isCallback(slot)) {
      if (!outer) {
        a.v_pointer = reinterpret_cast<gpointer>(&quietCallback);
      } else if (walksRows(slot)) {
        a.v_pointer = reinterpret_cast<gpointer>(&walkCallback);
      } else {
        a.v_pointer = reinterpret_cast<gpointer>(&programCallback);
      }
      return a;
    }
    if (!outer && program.kind != Kind::Usual && making) {
      if (auto given = argumentOfKind(slot, receiver, true, *rows)) return given;
    }
    if (slot.name == "merge_id") {
      a.v_uint32 = program.content.mergeId;
      return a;
    }
    if (slot.name == "path" && program.content.path != nullptr) {
      a.v_pointer = const_cast<char*>(program.content.path);
      return a;
    }
    const bool iter = isRecord(slot, GTK_TYPE_TREE_ITER), path = isRecord(slot, GTK_TYPE_TREE_PATH);
    if (!making || (!iter && !path)) return std::nullopt;
    GtkTreeIter row;
    const bool parent = outer && (variant & (firstWithChildren | lastWithChildren | deepUnderLast)) != 0;
    bool found = parent ? parentRow(modelOf(receiver), (variant & firstWithChildren) == 0, &row)
                        : firstDeepest(modelOf(receiver), &row);
    GtkTreeIter child;
    while (found && outer && (variant & deepUnderLast) != 0 &&
           gtk_tree_model_iter_children(modelOf(receiver), &child, &row)) {
      row = child;
    }
    if (!found) return std::nullopt;
    a.v_pointer = iter ? static_cast<gpointer>(gtk_tree_iter_copy(&row))
                       : static_cast<gpointer>(gtk_tree_model_get_path(modelOf(receiver), &row));
    return a;
  };
}

}  // namespace

std::vector<int> variantsOf(const Operation& op) {
  bool flag = false, row = false;
  for (const Slot& slot : slotsOf(op)) {
    flag = flag || g_type_info_get_tag(slot.type) == GI_TYPE_TAG_BOOLEAN;
    row = row || isRecord(slot, GTK_TYPE_TREE_ITER) || isRecord(slot, GTK_TYPE_TREE_PATH);
  }
  std::vector<int> variants = {0};
  if (flag) variants.push_back(flagsOn);
  for (const int parent : {firstWithChildren, lastWithChildren, deepUnderLast}) {
    if (row) variants.push_back(parent);
    if (flag && row) variants.push_back(flagsOn | parent);
  }
  return variants;
}

bool parentRow(GtkTreeModel* model, bool last, GtkTreeIter* row) {
  bool found = false;
  GtkTreeIter at;
  for (int i = 0; model != nullptr && gtk_tree_model_iter_nth_child(model, &at, nullptr, i); ++i) {
    if (!gtk_tree_model_iter_has_child(model, &at)) continue;
    *row = at;
    found = true;
    if (!last) break;
  }
  return found;
}

void call(const Operation& op, GObject* receiver, bool outer, int variant) {
  Prepared prepared = prepare(op, argumentsOn(receiver, outer, variant));
  GIArgument result{};
  invoke(op, receiver, prepared, result);
}

// Asked of every operation for every receiver: answered once each.
bool triable(const Operation& op) {
  static std::map<const Operation*, bool> answered;
  const auto [known, added] = answered.try_emplace(&op, false);
  if (added) {
    known->second = op.isMethod() && !waitsForAnswer(op) && op.symbol.find("_wait_") == std::string::npos &&
                    callable(op, argumentsOn(nullptr, false));
  }
  return known->second;
}

}  // namespace Census::HandlerReentry
