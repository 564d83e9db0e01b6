// GTK's walks that call a function of the program, standing on the row each
// call is given.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FrameRecords.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

using namespace Runs;

namespace {

// The run of `kind` on `receiver` the binding has just pushed, if it is the
// innermost.
RunningCall* justPushed(const void* receiver, RunKind kind) {
  RunningCall* run = topRun();
  if (run == nullptr || run->receiver() != receiver || run->kind() != kind) return nullptr;
  return run;
}

// The filters and sort models a walk's rows are converted down to the
// store's, worked out once for the walk: the models a walk goes through do
// not change under it (a view's new model is refused inside its walks, and a
// filter's or a sort model's child is fixed when it is made), so each row
// pays for its conversions alone, and a store's row for none.
class Descent {
 public:
  explicit Descent(GtkTreeModel* model) {
    for (;;) {
      if (GTK_IS_TREE_MODEL_SORT(model)) {
        steps_.push_back({model, true});
        model = gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(model));
      } else if (GTK_IS_TREE_MODEL_FILTER(model)) {
        steps_.push_back({model, false});
        model = gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(model));
      } else {
        break;
      }
    }
    // A store is an object: no cast check on every row.
    store_ = reinterpret_cast<::GObject*>(model);
  }

  // `row` of the walk's model, which GTK has just handed over (nothing of
  // the program has run since: GTK's checks take it), held by `run` as the
  // store's row.
  void standOn(RunningCall& run, GtkTreeIter row) const {
    for (const Step& step : steps_) {
      GtkTreeIter child{};
      if (step.sort) {
        gtk_tree_model_sort_convert_iter_to_child_iter(reinterpret_cast<GtkTreeModelSort*>(step.model), &child, &row);
      } else {
        gtk_tree_model_filter_convert_iter_to_child_iter(reinterpret_cast<GtkTreeModelFilter*>(step.model), &child,
                                                         &row);
      }
      row = child;
    }
    run.standOnStoreRow(store_, rowOf(row));
  }

 private:
  struct Step {
    GtkTreeModel* model;
    bool sort;  // a sort model, or else a filter
  };
  std::vector<Step> steps_;
  ::GObject* store_;
};

template <class Function>
struct Walk {
  Function function;
  gpointer data;
  RunningCall& run;
  Descent descent;
};

}  // namespace

namespace {

// GTK's walk of a store's rows hands the function its own iterator and,
// once the function returns false, reads that iterator's row (for its
// children, then the next row) and, as each level ends, the rows above
// the one it handed over, which its outer steps hold; once the function
// returns true it reads nothing more. The program's removal by the lent
// iterator moves it on to the next row of the level (past the last, GTK
// marks it so and says it): GTK reads nothing freed and skips a row, as in
// C. A removal of one of those rows by any other iterator (a copy, a row
// found by its path) frees what GTK reads next: it is taken, and should
// the function go on the walk stops there and is refused once GTK has
// returned.
struct LentWalk {
  GtkTreeIter* lent = nullptr;  // GTK's iterator, as the function is handed it
  Row above{};                  // the row above the one handed over, once a removal by `lent` may have moved it
  bool aboveKnown = false;
  std::string freedBy;  // the operation that freed a row GTK reads next, if one did
};

}  // namespace

void Runs::tellLentWalk(const RunningCall& walk, const Touch& touch, std::string_view operation) {
  auto* record = static_cast<LentWalk*>(const_cast<void*>(walk.standing().place));
  auto* store = reinterpret_cast<GtkTreeModel*>(walk.standing().model);
  if (record->lent == nullptr || !record->freedBy.empty() || touch.kind != Touch::Kind::Row ||
      touch.model != walk.standing().model) {
    return;
  }
  const Row at = rowOf(*record->lent);
  if (touch.iter == record->lent) {
    // The row above stays the walk's wherever GTK moves its iterator: it is
    // asked while the row is still the store's.
    GtkTreeIter row = *record->lent, parent;
    if (!record->aboveKnown && GTK_IS_TREE_STORE(store) && isStoresRow(store, at) &&
        gtk_tree_model_iter_parent(store, &parent, &row)) {
      record->above = rowOf(parent);
    }
    record->aboveKnown = true;
    return;
  }
  if (freesStoreRow(store, touch.row, at) ||
      (record->above.userData != nullptr && freesStoreRow(store, touch.row, record->above))) {
    record->freedBy = operation;
  }
}

void treeModelForeach(GtkTreeModel* model, gboolean (*func)(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer),
                      gpointer data) {
  using Function = decltype(func);
  RunningCall* run = justPushed(model, "gtk_tree_model_foreach");
  // GTK's walk finds its row again by its path after each call when the
  // model's iterators do not last (a filter's, a sort model's): it holds no
  // row of them the program's code could free, and the walk is GTK's alone.
  // Of the models whose iterators last, the program removes rows of stores.
  if (run == nullptr || !isStore(G_OBJECT(model))) {
    gtk_tree_model_foreach(model, func, data);
    return;
  }
  struct StoreWalk {
    Function function;
    gpointer data;
    LentWalk record;
    bool wentOn = false;
  } walk{func, data, {}};
  run->lendRows(G_OBJECT(model), &walk.record);
  gtk_tree_model_foreach(
      model,
      [](GtkTreeModel* walked, GtkTreePath* path, GtkTreeIter* row, gpointer step) -> gboolean {
        auto* w = static_cast<StoreWalk*>(step);
        w->record.lent = row;
        w->record.above = {};
        w->record.aboveKnown = false;
        if (w->function(walked, path, row, w->data)) return TRUE;
        // Going on, GTK would read the freed row: it stops here instead.
        w->wentOn = !w->record.freedBy.empty();
        return w->wentOn;
      },
      &walk);
  if (walk.wentOn) {
    throw Lumo::Base::Error(run->operation(), "its function went on after " + walk.record.freedBy +
                                                  " removed the row the walk is at or one above it: GTK would read "
                                                  "it freed, so the walk stopped there; return true after such a "
                                                  "removal, or remove the row by the iterator the function is given");
  }
}

namespace {

// A view's walk over paths of the model it shows (`modelOf` answers it, the
// same for the whole walk), told at each path where it stands.
template <class View, GtkTreeModel* (*modelOf)(View*),
          void (*walkPaths)(View*, void (*)(View*, GtkTreePath*, gpointer), gpointer)>
void walkViewPaths(View* view, RunKind kind, void (*func)(View*, GtkTreePath*, gpointer), gpointer data) {
  using Function = decltype(func);
  RunningCall* run = justPushed(view, kind);
  GtkTreeModel* model = run != nullptr ? modelOf(view) : nullptr;
  if (model == nullptr) {
    walkPaths(view, func, data);
    return;
  }
  struct ViewWalk : Walk<Function> {
    GtkTreeModel* model;
  } walk{{func, data, *run, Descent(model)}, model};
  walkPaths(
      view,
      [](View* walked, GtkTreePath* path, gpointer step) {
        auto* w = static_cast<ViewWalk*>(step);
        GtkTreeIter row;
        if (gtk_tree_model_get_iter(w->model, &row, path)) w->descent.standOn(w->run, row);
        w->run.standAt(Moment::Walking, gtk_tree_path_get_depth(path));
        w->function(walked, path, w->data);
      },
      &walk);
}

}  // namespace

void iconViewSelectedForeach(GtkIconView* view, void (*func)(GtkIconView*, GtkTreePath*, gpointer), gpointer data) {
  walkViewPaths<GtkIconView, gtk_icon_view_get_model, gtk_icon_view_selected_foreach>(
      view, "gtk_icon_view_selected_foreach", func, data);
}

namespace {

// GTK's walk of a multiple selection listens, while it runs, to the view's
// model ("row-inserted", "row-deleted", "rows-reordered") and to the view's
// "notify::model": any of them, once the walk has begun, stops it as soon
// as the function returns, before it reads its tree of rows again (with
// its own message that the model was modified). What the program frees
// once GTK has been told, or inside an emission that tells it once the
// program's handler returns, GTK never reads. The walk's record of what
// has told it: the model's signals are seen as GLib begins each emission
// of them (an interface's signals GLib emits whoever listens), the view's
// model asked of the view.
struct SelectionWalkStops {
  const RunningCall* run;
  GtkTreeModel* model;  // the view's model as the walk began, which GTK listens to
  GtkTreeView* view;
  // The innermost emissions on them as the walk began: one under way then
  // is outside the walk, and GTK's handlers connected inside it are not
  // reached by it before the walk reads again.
  const GSignalInvocationHint* outerOnModel;
  const GSignalInvocationHint* outerOnView;
  bool told = false;  // one of the signals has been emitted since the walk began
};
using SelectionWalksStops = OnFrame<SelectionWalkStops>;

// The model signals GTK's walk listens to.
struct StoppingSignals {
  guint inserted = g_signal_lookup("row-inserted", GTK_TYPE_TREE_MODEL);
  guint deleted = g_signal_lookup("row-deleted", GTK_TYPE_TREE_MODEL);
  guint reordered = g_signal_lookup("rows-reordered", GTK_TYPE_TREE_MODEL);
};

const StoppingSignals& stoppingSignals() {
  static const StoppingSignals signals;
  return signals;
}

// Whether `hint`, an emission on the walk's model begun inside the walk, is
// one GTK's walk listens to.
bool stopsOnModel(const GSignalInvocationHint* hint) {
  const StoppingSignals& signals = stoppingSignals();
  return hint->signal_id == signals.inserted || hint->signal_id == signals.deleted ||
         hint->signal_id == signals.reordered;
}

bool stopsOnView(const GSignalInvocationHint* hint) {
  static const guint notify = g_signal_lookup("notify", G_TYPE_OBJECT);
  return hint->signal_id == notify && hint->detail != 0 && hint->detail == g_quark_try_string("model");
}

// GLib's emission of one of the model signals, on any model and in any
// thread: it tells the walks of this thread on that model.
gboolean noteModelSignal(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  const gpointer model = count > 0 ? g_value_peek_pointer(&values[0]) : nullptr;
  SelectionWalksStops::forEach([model](SelectionWalkStops& stops) {
    if (stops.model == model) stops.told = true;
  });
  return TRUE;
}

// The hooks on the model signals, there while a walk of this thread runs:
// added by the outermost walk, removed as it ends. Each thread has hooks
// of its own, which read its walks alone.
class ModelSignalHooks {
 public:
  ModelSignalHooks() {
    const StoppingSignals& stopping = stoppingSignals();
    const guint signals[] = {stopping.inserted, stopping.deleted, stopping.reordered};
    for (int i = 0; i < 3; ++i) {
      hooks_[i] = {signals[i], g_signal_add_emission_hook(signals[i], 0, noteModelSignal, nullptr, nullptr)};
    }
  }
  ~ModelSignalHooks() {
    for (const auto& [signal, hook] : hooks_) g_signal_remove_emission_hook(signal, hook);
  }
  ModelSignalHooks(const ModelSignalHooks&) = delete;
  ModelSignalHooks& operator=(const ModelSignalHooks&) = delete;

 private:
  std::pair<guint, gulong> hooks_[3];
};

// The record of one selection walk for its length, the hooks with the
// outermost.
class ListeningAsSelectionWalk {
 public:
  ListeningAsSelectionWalk(const RunningCall& run, GtkTreeModel* model, GtkTreeView* view)
      : outermost_{SelectionWalksStops::none()},
        frame_{&run, model, view, g_signal_get_invocation_hint(model), g_signal_get_invocation_hint(view)} {
    if (outermost_) hooks_.emplace();
    // Held by nothing of the library: the model GTK's walk lets go of as
    // it ends, or the view the program destroys inside it, may go first,
    // as it would in C.
    SelectionWalkStops& stops = frame_.record();
    g_object_add_weak_pointer(G_OBJECT(model), reinterpret_cast<gpointer*>(&stops.model));
    g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&stops.view));
  }
  ~ListeningAsSelectionWalk() {
    SelectionWalkStops& stops = frame_.record();
    if (stops.model != nullptr) {
      g_object_remove_weak_pointer(G_OBJECT(stops.model), reinterpret_cast<gpointer*>(&stops.model));
    }
    if (stops.view != nullptr) {
      g_object_remove_weak_pointer(G_OBJECT(stops.view), reinterpret_cast<gpointer*>(&stops.view));
    }
  }
  ListeningAsSelectionWalk(const ListeningAsSelectionWalk&) = delete;
  ListeningAsSelectionWalk& operator=(const ListeningAsSelectionWalk&) = delete;

 private:
  bool outermost_;
  SelectionWalksStops frame_;
  std::optional<ModelSignalHooks> hooks_;
};

}  // namespace

namespace Runs {

bool stopsBeforeReadingAgain(const RunningCall& run) {
  const SelectionWalkStops* walk =
      SelectionWalksStops::find([&run](const SelectionWalkStops& stops) { return stops.run == &run; });
  if (walk == nullptr) return false;
  if (walk->told) return true;
  // GTK holds the model for the walk: it is there while the walk is.
  const GSignalInvocationHint* onModel = g_signal_get_invocation_hint(walk->model);
  if (onModel != nullptr && onModel != walk->outerOnModel && stopsOnModel(onModel)) return true;
  if (walk->view == nullptr) return false;
  // A view given another model has told the walk as it took it.
  if (gtk_tree_view_get_model(walk->view) != walk->model) return true;
  const GSignalInvocationHint* onView = g_signal_get_invocation_hint(walk->view);
  return onView != nullptr && onView != walk->outerOnView && stopsOnView(onView);
}

void forgetSelectionWalksLeft() noexcept {
  // Their hooks stay, the outermost walk's, which never ends: they read no
  // walk from now on. So do the weak pointers on their models and views,
  // which write into the walks' frames, kept whole by a program leaving
  // them without a return.
  SelectionWalksStops::forgetAll();
}

void noteViewModelSet(GtkTreeView* view) {
  SelectionWalksStops::forEach([view](SelectionWalkStops& stops) {
    if (stops.view == view && gtk_tree_view_get_model(view) != stops.model) stops.told = true;
  });
}

}  // namespace Runs

void treeSelectionSelectedForeach(GtkTreeSelection* selection,
                                  void (*func)(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer), gpointer data) {
  using Function = decltype(func);
  RunningCall* run = justPushed(selection, "gtk_tree_selection_selected_foreach");
  // A single or a browse selection calls the function once, for its row,
  // and reads nothing after: the run stands on nothing.
  const GtkSelectionMode mode = gtk_tree_selection_get_mode(selection);
  GtkTreeView* view = gtk_tree_selection_get_tree_view(selection);
  GtkTreeModel* model = view != nullptr ? gtk_tree_view_get_model(view) : nullptr;
  if (run == nullptr || model == nullptr || mode == GTK_SELECTION_SINGLE || mode == GTK_SELECTION_BROWSE) {
    gtk_tree_selection_selected_foreach(selection, func, data);
    return;
  }
  Walk<Function> walk{func, data, *run, Descent(model)};
  const ListeningAsSelectionWalk stops(*run, model, view);
  gtk_tree_selection_selected_foreach(
      selection,
      [](GtkTreeModel* walked, GtkTreePath* path, GtkTreeIter* row, gpointer step) {
        auto* w = static_cast<Walk<Function>*>(step);
        w->descent.standOn(w->run, *row);
        w->run.standAt(Moment::Walking, gtk_tree_path_get_depth(path));
        w->function(walked, path, row, w->data);
      },
      &walk);
}

namespace {

// A tree view's walk of its expanded rows holds the row it is at on each
// level and goes on from it by its own steps, calling the program's
// function for each row with children before it goes down into it. The
// path it tells counts its steps on each level: once an earlier row has
// gone, or one was put in before, it names another row than the walk's.
// Between two calls nothing of the program runs, so the walk's rows are
// found again from those of the previous call: the same on the levels
// whose count has not moved, then the steps it has taken on the first
// level that moved, then down from the first row of each level below. A
// store's rows keep their iterators while they are in it (and the walk's
// are refused to any removal): a view of another model, whose iterators do
// not last, or of a model given since, is found by the path.
struct ExpandedRowsWalk {
  void (*function)(GtkTreeView*, GtkTreePath*, gpointer);
  gpointer data;
  RunningCall& run;
  GtkTreeModel* model;            // the view's model, the same for the whole walk
  Descent descent;                // its rows down to the store's
  GtkTreeModel* store;            // the store whose rows `held` are (none: found by the path)
  std::vector<int> told;          // the path of the previous call
  std::vector<GtkTreeIter> held;  // the walk's row on each level then
};

// The walk's row on `level` of the path it tells now (`told`), from the
// rows of the previous call; `moved`: a level above has moved.
bool heldRowAt(ExpandedRowsWalk& walk, std::size_t level, const int* told, bool& moved) {
  GtkTreeModel* store = walk.store;
  const bool same = !moved && level < walk.told.size();
  if (same && walk.told[level] == told[level]) return true;  // the same row
  GtkTreeIter row;
  if (same) {
    // The first level that moved: the steps from the row it was at.
    if (told[level] < walk.told[level]) return false;
    row = walk.held[level];
    for (int step = walk.told[level]; step < told[level]; ++step) {
      if (!gtk_tree_model_iter_next(store, &row)) return false;
    }
  } else {
    GtkTreeIter* parent = level == 0 ? nullptr : &walk.held[level - 1];
    if (!gtk_tree_model_iter_nth_child(store, &row, parent, told[level])) return false;
  }
  moved = true;
  walk.held.resize(level + 1);
  walk.held[level] = row;
  return true;
}

// The walk's rows at the path it tells now; false when they cannot be
// followed from the previous call's.
bool followHeldRows(ExpandedRowsWalk& walk, GtkTreePath* path) {
  if (walk.store == nullptr) return false;
  int depth = 0;
  const int* told = gtk_tree_path_get_indices_with_depth(path, &depth);
  bool moved = false;
  for (std::size_t level = 0; level < static_cast<std::size_t>(depth); ++level) {
    if (!heldRowAt(walk, level, told, moved)) {
      walk.store = nullptr;
      return false;
    }
  }
  walk.held.resize(depth);
  walk.told.assign(told, told + depth);
  return depth > 0;
}

}  // namespace

void treeViewMapExpandedRows(GtkTreeView* view, void (*func)(GtkTreeView*, GtkTreePath*, gpointer), gpointer data) {
  RunningCall* run = justPushed(view, "gtk_tree_view_map_expanded_rows");
  GtkTreeModel* model = run != nullptr ? gtk_tree_view_get_model(view) : nullptr;
  if (model == nullptr) {
    gtk_tree_view_map_expanded_rows(view, func, data);
    return;
  }
  ExpandedRowsWalk walk{func, data, *run, model, Descent(model), isStore(G_OBJECT(model)) ? model : nullptr, {}, {}};
  gtk_tree_view_map_expanded_rows(
      view,
      [](GtkTreeView* walked, GtkTreePath* path, gpointer step) {
        auto* w = static_cast<ExpandedRowsWalk*>(step);
        GtkTreeIter row;
        if (followHeldRows(*w, path)) {
          w->run.standOnStoreRow(G_OBJECT(w->store), rowOf(w->held.back()));
        } else if (gtk_tree_model_get_iter(w->model, &row, path)) {
          w->descent.standOn(w->run, row);
        }
        w->run.standAt(Moment::Walking, gtk_tree_path_get_depth(path));
        w->function(walked, path, w->data);
      },
      &walk);
}

}  // namespace Lumo::Gtk::Guards
