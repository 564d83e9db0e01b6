#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

constinit thread_local RunningCall* runningTop __attribute__((tls_model("initial-exec"))) = nullptr;

namespace {

static_assert(sizeof(Row) == sizeof(GtkTreeIter));

Row rowOf(const GtkTreeIter& iter) { return std::bit_cast<Row>(iter); }

GtkTreeIter iterOf(const Row& row) { return std::bit_cast<GtkTreeIter>(row); }

// The model a view walks with its own rows: a tree view's or an icon view's.
GtkTreeModel* shownModel(::GObject* receiver) {
  if (GTK_IS_TREE_VIEW(receiver)) return gtk_tree_view_get_model(GTK_TREE_VIEW(receiver));
  if (GTK_IS_ICON_VIEW(receiver)) return gtk_icon_view_get_model(GTK_ICON_VIEW(receiver));
  return nullptr;
}

// The model a filter or a sort model shows the rows of, or nullptr.
GtkTreeModel* childModel(GtkTreeModel* model) {
  if (GTK_IS_TREE_MODEL_FILTER(model)) return gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(model));
  if (GTK_IS_TREE_MODEL_SORT(model)) return gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(model));
  return nullptr;
}

// The models a run on `receiver` walks, from the top: the receiver itself
// when it is one, or the model a view shows, and each model under it.
std::vector<GtkTreeModel*> modelsOf(::GObject* receiver) {
  std::vector<GtkTreeModel*> chain;
  GtkTreeModel* model = GTK_IS_TREE_MODEL(receiver) ? GTK_TREE_MODEL(receiver) : shownModel(receiver);
  for (; model != nullptr; model = childModel(model)) chain.push_back(model);
  return chain;
}

std::ptrdiff_t placeIn(const std::vector<GtkTreeModel*>& chain, ::GObject* model) {
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (G_OBJECT(chain[i]) == model) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

// `row` of chain[from] as a row of chain[to] above it; false when a filter
// on the way does not show it.
bool raised(const std::vector<GtkTreeModel*>& chain, std::ptrdiff_t from, std::ptrdiff_t to, GtkTreeIter& row) {
  for (std::ptrdiff_t i = from - 1; i >= to; --i) {
    GtkTreeIter above;
    GtkTreeIter child = row;
    if (GTK_IS_TREE_MODEL_FILTER(chain[i])) {
      if (!gtk_tree_model_filter_convert_child_iter_to_iter(GTK_TREE_MODEL_FILTER(chain[i]), &above, &child)) {
        return false;
      }
    } else if (!gtk_tree_model_sort_convert_child_iter_to_iter(GTK_TREE_MODEL_SORT(chain[i]), &above, &child)) {
      return false;
    }
    row = above;
  }
  return true;
}

// Whether freeing `freed` of `freedModel` frees `stood` of `stoodModel` (the
// same row, or one above it), both models of `chain`.
bool frees(const std::vector<GtkTreeModel*>& chain, ::GObject* freedModel, GtkTreeIter freed, ::GObject* stoodModel,
           GtkTreeIter stood) {
  const std::ptrdiff_t f = placeIn(chain, freedModel), s = placeIn(chain, stoodModel);
  if (f < 0 || s < 0) return false;
  const std::ptrdiff_t top = std::min(f, s);
  if (!raised(chain, f, top, freed) || !raised(chain, s, top, stood)) return false;
  GtkTreePath* freedPath = gtk_tree_model_get_path(chain[top], &freed);
  GtkTreePath* stoodPath = gtk_tree_model_get_path(chain[top], &stood);
  const bool holds = freedPath != nullptr && stoodPath != nullptr &&
                     (gtk_tree_path_compare(freedPath, stoodPath) == 0 || gtk_tree_path_is_ancestor(freedPath, stoodPath));
  if (freedPath) gtk_tree_path_free(freedPath);
  if (stoodPath) gtk_tree_path_free(stoodPath);
  return holds;
}

// The row a run stands on now, if any, and its model.
bool stoodRow(const RunningCall& run, ::GObject*& model, GtkTreeIter& row) {
  const Standing& standing = run.standing();
  switch (standing.kind) {
    case Stands::Row:
    case Stands::Walk:
      model = standing.model;
      row = iterOf(standing.row);
      return standing.hasRow;
    case Stands::FirstRow:
      model = run.receiver();
      return gtk_tree_model_get_iter_first(GTK_TREE_MODEL(model), &row);
    case Stands::NewRow: {
      // The new row is where GTK put it under its parent: at its position,
      // or last for a position past the end.
      model = run.receiver();
      GtkTreeIter parent = *static_cast<const GtkTreeIter*>(standing.place);
      const int count = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(model), &parent);
      if (count == 0) return false;
      const int at = standing.number < 0 || standing.number >= count ? count - 1 : standing.number;
      return gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(model), &row, &parent, at);
    }
    default:
      return false;
  }
}

GtkWidget* pageOf(const Standing& standing) { return static_cast<GtkWidget*>(const_cast<void*>(standing.place)); }

bool isWithin(GtkWidget* widget, GtkWidget* container) {
  return widget == container || (GTK_IS_WIDGET(widget) && gtk_widget_is_ancestor(widget, container));
}

// Whether `touch` frees, moves or replaces what `run` stands on.
bool breaks(const RunningCall& run, const Touch& touch) {
  const Standing& standing = run.standing();
  switch (touch.kind) {
    case Touch::Kind::Nothing:
      return false;
    case Touch::Kind::Widget: {
      GtkWidget* receiver = GTK_IS_WIDGET(run.receiver()) ? GTK_WIDGET(run.receiver()) : nullptr;
      return (receiver != nullptr && isWithin(receiver, touch.widget)) ||
             (standing.kind == Stands::Page && isWithin(pageOf(standing), touch.widget));
    }
    case Touch::Kind::Everything:
      return standing.kind != Stands::Nothing;
    case Touch::Kind::Page:
      return standing.kind == Stands::Everything || (standing.kind == Stands::Page && pageOf(standing) == touch.widget);
    case Touch::Kind::Context:
      // A number returned before the push began is an older message.
      return standing.kind == Stands::Everything ||
             (standing.kind == Stands::Context && static_cast<unsigned>(standing.number) == touch.number &&
              (touch.message == Touch::allMessages || touch.message > standing.lastBefore));
    case Touch::Kind::Row: {
      if (standing.kind == Stands::Everything) return true;
      ::GObject* model = nullptr;
      GtkTreeIter row;
      if (!stoodRow(run, model, row)) return false;
      return frees(modelsOf(run.receiver()), touch.model, iterOf(touch.row), model, row);
    }
  }
  return false;
}

// Whether a call on `object` that does `touch` reaches what `run` walks:
// the run's receiver or a model it walks; a widget destroyed or taken out
// is judged by where it lies.
bool concerns(const RunningCall& run, ::GObject* object, const Touch& touch) {
  if (touch.kind == Touch::Kind::Widget) return true;
  if (object == run.receiver()) return true;
  if (touch.kind == Touch::Kind::Page || touch.kind == Touch::Kind::Context) return false;
  return placeIn(modelsOf(run.receiver()), touch.kind == Touch::Kind::Row ? touch.model : object) >= 0;
}

bool listed(const char* identifier, std::initializer_list<const char*> runs) {
  for (const char* run : runs) {
    if (std::strcmp(run, identifier) == 0) return true;
  }
  return false;
}

}  // namespace

void refuseInsideRunsUnderWay(std::string_view operation, ::GObject* object, std::initializer_list<const char*> runs,
                              const TouchOf& touchOf) {
  if (object == nullptr) return;
  bool made = false;
  Touch touch;
  for (const RunningCall* running = runningTop; running != nullptr; running = running->outer()) {
    if (!listed(running->cIdentifier(), runs)) continue;
    // What the call touches is worked out only inside a run it may break.
    if (!made && touchOf.make != nullptr) touch = touchOf.make(touchOf.first, touchOf.second, touchOf.number);
    made = true;
    if (!concerns(*running, object, touch) || !breaks(*running, touch)) continue;
    const char* where = running->receiver() == object ? " runs on the same receiver" : " runs on what it touches";
    throw Lumo::Base::Error(std::string(operation), "called while " + std::string(running->operation()) + where +
                                                        ": GTK would read what this frees, moves or replaces");
  }
}

// What runs stand on.

namespace {

Standing standingOnRow(GtkTreeModel* model, const GtkTreeIter& row) {
  Standing standing = standingOn(Stands::Row);
  standing.hasRow = true;
  // A model is an object: no cast check on the removal's path.
  standing.model = reinterpret_cast<::GObject*>(model);
  standing.row = rowOf(row);
  return standing;
}

using IterNext = gboolean (*)(GtkTreeModel*, GtkTreeIter*);

// The list store's own step to the next row, looked up once: the removal of
// a row, where programs empty their stores, asks for it on every call.
struct StoreStep {
  GType type;
  IterNext next;
};

const StoreStep& listStoreStep() {
  static const StoreStep step = [] {
    const GType type = GTK_TYPE_LIST_STORE;
    gpointer klass = g_type_class_ref(type);
    auto* iface = static_cast<GtkTreeModelIface*>(g_type_interface_peek(klass, GTK_TYPE_TREE_MODEL));
    const StoreStep found{type, iface->iter_next};
    g_type_class_unref(klass);
    return found;
  }();
  return step;
}

bool nextRow(GtkTreeModel* model, GtkTreeIter* row) {
  const StoreStep& step = listStoreStep();
  if (G_TYPE_FROM_INSTANCE(model) == step.type) return step.next(model, row);
  return gtk_tree_model_iter_next(model, row);
}

}  // namespace

Standing standingOnRowAfter(GtkTreeModel* model, const void* row) {
  if (row == nullptr) return standingOn(Stands::Nothing);
  GtkTreeIter next = *static_cast<const GtkTreeIter*>(row);
  if (!nextRow(model, &next)) return standingOn(Stands::Nothing);
  return standingOnRow(model, next);
}

Standing standingOnParentOf(GtkTreeModel* model, const void* row) {
  if (row == nullptr) return standingOn(Stands::Nothing);
  GtkTreeIter parent;
  if (!gtk_tree_model_iter_parent(model, &parent, const_cast<GtkTreeIter*>(static_cast<const GtkTreeIter*>(row)))) {
    return standingOn(Stands::Nothing);
  }
  return standingOnRow(model, parent);
}

Standing standingAfterRemovalOf(GtkTreeModel* model, GtkTreePath* path) {
  GtkTreeIter row;
  if (model == nullptr || path == nullptr || !gtk_tree_model_get_iter(model, &row, path)) {
    return standingOn(Stands::Nothing);
  }
  if (GTK_IS_LIST_STORE(model)) return standingOnRowAfter(model, &row);
  if (GTK_IS_TREE_STORE(model)) return standingOnParentOf(model, &row);
  return standingOnEverything();
}

namespace {

// The last message number a push of a status bar returned: GTK numbers a
// bar's messages in one rising sequence.
GQuark lastPushedQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-gtk-last-pushed-message");
  return quark;
}

}  // namespace

Standing standingOnContext(::GObject* statusbar, unsigned context) {
  Standing standing = standingOn(Stands::Context);
  standing.number = static_cast<int>(context);
  standing.lastBefore = GPOINTER_TO_UINT(g_object_get_qdata(statusbar, lastPushedQuark()));
  return standing;
}

void notePushedMessage(GtkStatusbar* statusbar, unsigned message) {
  g_object_set_qdata(G_OBJECT(statusbar), lastPushedQuark(), GUINT_TO_POINTER(message));
}

Standing standingOnPath(::GObject* view, GtkTreePath* path) {
  GtkTreeModel* model = shownModel(view);
  GtkTreeIter row;
  if (model == nullptr || path == nullptr || !gtk_tree_model_get_iter(model, &row, path)) {
    return standingOn(Stands::Nothing);
  }
  return standingOnRow(model, row);
}

namespace {

// The innermost walk on `receiver` under way on this thread.
RunningCall* walkOn(::GObject* receiver) {
  for (RunningCall* running = runningTop; running != nullptr; running = const_cast<RunningCall*>(running->outer())) {
    if (running->receiver() == receiver && running->standing().kind == Stands::Walk) return running;
  }
  return nullptr;
}

// A tree view tells the row it expands or collapses by these signals, whose
// first argument is the row: the walk that emits them is at that row.
gboolean noteExpandedRow(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count < 2) return TRUE;
  ::GObject* view = static_cast<::GObject*>(g_value_get_object(&values[0]));
  const auto* row = static_cast<const GtkTreeIter*>(g_value_get_boxed(&values[1]));
  RunningCall* walk = view != nullptr && row != nullptr ? walkOn(view) : nullptr;
  if (walk != nullptr) walk->standOn(G_OBJECT(gtk_tree_view_get_model(GTK_TREE_VIEW(view))), rowOf(*row));
  return TRUE;
}

bool hookTreeViewRows() {
  gpointer klass = g_type_class_ref(GTK_TYPE_TREE_VIEW);
  for (const char* name : {"test-expand-row", "row-expanded", "test-collapse-row", "row-collapsed"}) {
    g_signal_add_emission_hook(g_signal_lookup(name, GTK_TYPE_TREE_VIEW), 0, noteExpandedRow, nullptr, nullptr);
  }
  g_type_class_unref(klass);
  return true;
}

}  // namespace

Standing standingOnWalk(::GObject* receiver) {
  if (GTK_IS_TREE_VIEW(receiver)) {
    static const bool hooked = hookTreeViewRows();
    (void)hooked;
  }
  return standingOn(Stands::Walk);
}

// What operations touch.

Touch touchingRow(const void* model, const void* row, long) {
  if (model == nullptr || row == nullptr) return {Touch::Kind::Nothing};
  return {Touch::Kind::Row, 0, G_OBJECT(model), rowOf(*static_cast<const GtkTreeIter*>(row))};
}

Touch touchingPath(const void* model, const void* path, long) {
  GtkTreeIter row;
  if (model == nullptr || path == nullptr ||
      !gtk_tree_model_get_iter(GTK_TREE_MODEL(model), &row, static_cast<GtkTreePath*>(const_cast<void*>(path)))) {
    return {Touch::Kind::Nothing};
  }
  return {Touch::Kind::Row, 0, G_OBJECT(model), rowOf(row)};
}

Touch touchingPage(const void* notebook, const void*, long pageNumber) {
  GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), static_cast<int>(pageNumber));
  if (page == nullptr) return {Touch::Kind::Nothing};
  return {Touch::Kind::Page, 0, nullptr, {}, page};
}

Touch touchingChild(const void*, const void* widget, long) {
  if (widget == nullptr) return {Touch::Kind::Nothing};
  return {Touch::Kind::Widget, 0, nullptr, {}, GTK_WIDGET(widget)};
}

Touch touchingWidget(const void* widget, const void*, long) { return touchingChild(nullptr, widget, 0); }

Touch touchingContext(const void*, const void*, long context) {
  return {Touch::Kind::Context, static_cast<unsigned>(context)};
}

Touch touchingMessage(const void*, const void* message, long context) {
  Touch touch{Touch::Kind::Context, static_cast<unsigned>(context)};
  touch.message = *static_cast<const unsigned*>(message);
  return touch;
}

Touch touchingProperty(const void* object, const void* name, long) {
  const bool model = name != nullptr && *static_cast<const std::string_view*>(name) == "model";
  return {model && (GTK_IS_TREE_VIEW(object) || GTK_IS_ICON_VIEW(object)) ? Touch::Kind::Everything
                                                                          : Touch::Kind::Nothing};
}

Touch touchingSortFunction(const void* sortable, const void*, long column) {
  int sorted = 0;
  GtkSortType order;
  if (!GTK_IS_TREE_SORTABLE(sortable)) return {Touch::Kind::Nothing};
  gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(sortable), &sorted, &order);
  return {sorted == column ? Touch::Kind::Everything : Touch::Kind::Nothing};
}

Touch touchingDefaultSortFunction(const void* sortable, const void*, long) {
  return touchingSortFunction(sortable, nullptr, GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID);
}

// GTK's walks that call a function of the program.

namespace {

// The run of `cIdentifier` on `receiver` the binding has just pushed, if it
// is the innermost.
RunningCall* justPushed(const void* receiver, const char* cIdentifier) {
  RunningCall* run = runningTop;
  if (run == nullptr || run->receiver() != receiver || std::strcmp(run->cIdentifier(), cIdentifier) != 0) return nullptr;
  return run;
}

template <class Function>
struct Walk {
  Function function;
  gpointer data;
  RunningCall* run;
};

// A view's walk at `path` of the model it shows.
void standOnPath(RunningCall* run, GtkTreeModel* model, GtkTreePath* path) {
  GtkTreeIter row;
  if (run != nullptr && model != nullptr && gtk_tree_model_get_iter(model, &row, path)) {
    run->standOn(G_OBJECT(model), rowOf(row));
  }
}

}  // namespace

void treeModelForeach(GtkTreeModel* model, gboolean (*func)(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer),
                      gpointer data) {
  using Function = decltype(func);
  Walk<Function> walk{func, data, justPushed(model, "gtk_tree_model_foreach")};
  gtk_tree_model_foreach(
      model,
      [](GtkTreeModel* walked, GtkTreePath* path, GtkTreeIter* row, gpointer step) -> gboolean {
        auto* w = static_cast<Walk<Function>*>(step);
        if (w->run != nullptr) w->run->standOn(G_OBJECT(walked), rowOf(*row));
        return w->function(walked, path, row, w->data);
      },
      &walk);
}

namespace {

// A view's walk over paths of the model it shows (`modelOf` answers it),
// told at each path where it stands.
template <class View, GtkTreeModel* (*modelOf)(View*),
          void (*walkPaths)(View*, void (*)(View*, GtkTreePath*, gpointer), gpointer)>
void walkViewPaths(View* view, const char* cIdentifier, void (*func)(View*, GtkTreePath*, gpointer), gpointer data) {
  using Function = decltype(func);
  Walk<Function> walk{func, data, justPushed(view, cIdentifier)};
  walkPaths(
      view,
      [](View* walked, GtkTreePath* path, gpointer step) {
        auto* w = static_cast<Walk<Function>*>(step);
        standOnPath(w->run, modelOf(walked), path);
        w->function(walked, path, w->data);
      },
      &walk);
}

}  // namespace

void iconViewSelectedForeach(GtkIconView* view, void (*func)(GtkIconView*, GtkTreePath*, gpointer), gpointer data) {
  walkViewPaths<GtkIconView, gtk_icon_view_get_model, gtk_icon_view_selected_foreach>(
      view, "gtk_icon_view_selected_foreach", func, data);
}

void treeViewMapExpandedRows(GtkTreeView* view, void (*func)(GtkTreeView*, GtkTreePath*, gpointer), gpointer data) {
  walkViewPaths<GtkTreeView, gtk_tree_view_get_model, gtk_tree_view_map_expanded_rows>(
      view, "gtk_tree_view_map_expanded_rows", func, data);
}

}  // namespace Lumo::Gtk::Guards
