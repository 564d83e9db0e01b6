// The views and combo boxes the search of a store's listeners walks, each
// with the models it showed when last looked at (ListenerSearch.cpp).
#pragma once

#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Lumo::Gtk::Guards {

// A model and the models under it, down to its store: each filter's and
// sort model's child is given at its making and kept for life, so what a
// model shows down to the store is known once for the model's life. Kept
// with the model (its data, let go of at its finalization) and by each
// view that was last seen showing it.
struct ModelChain {
  ::GObject* top;
  std::vector<::GObject*> models;  // top first, the store last
  bool alive;                      // false once `top` is finalized
  std::size_t holders;

  bool holds(::GObject* model) const { return std::find(models.begin(), models.end(), model) != models.end(); }
};

// Each view has a cell of its own, which its dispose empties (a weak
// notification), holding the chain of the model it showed when last looked
// at. The views noted are known by a set of the library's own, not by a mark
// in each view's data: GTK looks data up on every tree view as it hears a
// row put in or taken out, and GLib compares the name looked for with each
// entry a view holds (one more entry cost about 44 instructions a view at
// each such row signal). A walk reads each view's model and compares it with the chain's top:
// a view given another model, in C or through the binding, is chained
// anew, and the other views cost that reading and comparison alone. Each
// cell is indexed by every model of the chain it was last given, so that
// the views a model was last seen under are read without the others; a
// view given another model in C tells nothing, and stays indexed where it
// was until it is read again (a walk, or its coming to a window, shown or
// mapped). Kept in a static never destroyed, as GLib
// holds each cell's address until its view is disposed; the views are the
// GTK thread's, as the walks are.
class WalkedViews {
 public:
  // Notes `view` unless it is noted already (it stays noted until it is
  // disposed: one used again once disposed is noted anew; no other object
  // can have its address before it is finalized), and reads the model it
  // shows now: one noted already given another since is chained anew. True
  // where it was not noted.
  bool add(::GObject* view) {
    if (view == nullptr) return false;
    const auto [at, fresh] = noted_.try_emplace(view, nullptr);
    if (!fresh) {
      refresh(*at->second);
      return false;
    }
    if (cells_.size() >= 2 * kept_) {
      sweep();
      kept_ = std::max<std::size_t>(64, cells_.size());
    }
    auto* cell = new Cell{view, modelGetter(view), nullptr, this, ++serial_};
    at->second = cell;
    g_object_weak_ref(view, gone, cell);
    cells_.push_back(cell);
    refresh(*cell);
    return true;
  }

  // Whether `view` is noted (until it is disposed).
  bool holds(::GObject* view) const { return noted_.contains(view); }

  // Reads the model `view` shows now, if it is noted: one given another
  // model is chained anew.
  void reread(::GObject* view) {
    const auto at = noted_.find(view);
    if (at != noted_.end()) refresh(*at->second);
  }

  // Calls `use` with each noted view whose model is `model` or a filter or
  // a sort model over it, and drops the disposed; counts in `met` every
  // view looked at. `use` only reads, and notes no view.
  template <class Use>
  void eachShowing(::GObject* model, std::size_t& met, Use use) {
    bool disposed = false;
    for (Cell* cell : cells_) {
      if (cell->view == nullptr) {
        disposed = true;
        continue;
      }
      ++met;
      refresh(*cell);
      if (cell->chain != nullptr && cell->chain->holds(model)) use(cell->view);
    }
    if (disposed) sweep();
  }

  // As `eachShowing`, among the noted views that showed `model`, or a model
  // over it, when last looked at alone, each looked at again, in the order
  // they were noted: a view given another model since, unseen, is not met
  // (see ListenerSearch.cpp for how a search tells one that came so).
  template <class Use>
  void eachLastShowing(::GObject* model, std::size_t& met, Use use) {
    const auto at = showing_.find(model);
    if (at == showing_.end()) return;
    std::vector<Cell*> cells(at->second.begin(), at->second.end());
    std::sort(cells.begin(), cells.end(), [](const Cell* a, const Cell* b) { return a->serial < b->serial; });
    for (Cell* cell : cells) {
      if (cell->view == nullptr) continue;
      ++met;
      refresh(*cell);
      if (cell->chain != nullptr && cell->chain->holds(model)) use(cell->view);
    }
  }

 private:
  using ModelGetter = GtkTreeModel* (*)(::GObject*);

  struct Cell {
    ::GObject* view;
    ModelGetter shown;
    ModelChain* chain;  // none where it showed no model
    WalkedViews* owner;
    std::size_t serial;  // the order it was noted in
  };

  // The getter of the view's model, its kind told once: a walk reads the
  // model with no check of the view's class.
  static ModelGetter modelGetter(::GObject* view) {
    if (GTK_IS_TREE_VIEW(view)) {
      return [](::GObject* v) { return gtk_tree_view_get_model(reinterpret_cast<GtkTreeView*>(v)); };
    }
    if (GTK_IS_ICON_VIEW(view)) {
      return [](::GObject* v) { return gtk_icon_view_get_model(reinterpret_cast<GtkIconView*>(v)); };
    }
    return [](::GObject* v) { return gtk_combo_box_get_model(reinterpret_cast<GtkComboBox*>(v)); };
  }

  static GQuark chainMark() {
    static const GQuark quark = g_quark_from_static_string("lumo-gtk-model-chain");
    return quark;
  }

  static GtkTreeModel* childOf(GtkTreeModel* model) {
    if (GTK_IS_TREE_MODEL_FILTER(model)) return gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(model));
    if (GTK_IS_TREE_MODEL_SORT(model)) return gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(model));
    return nullptr;
  }

  static void release(ModelChain* chain) {
    if (chain != nullptr && --chain->holders == 0) delete chain;
  }

  static void modelFinalized(gpointer data) {
    auto* chain = static_cast<ModelChain*>(data);
    chain->alive = false;
    release(chain);
  }

  // The chain of `model`, held once more.
  static ModelChain* chainOf(GtkTreeModel* model) {
    auto* chain = static_cast<ModelChain*>(g_object_get_qdata(G_OBJECT(model), chainMark()));
    if (chain == nullptr) {
      chain = new ModelChain{G_OBJECT(model), {}, true, 1};
      for (GtkTreeModel* under = model; under != nullptr; under = childOf(under)) chain->models.push_back(G_OBJECT(under));
      g_object_set_qdata_full(G_OBJECT(model), chainMark(), chain, modelFinalized);
    }
    ++chain->holders;
    return chain;
  }

  // The model as GTK gives it, unchecked: the view's getter has checked
  // it. A chain whose top was finalized is not compared: another model may
  // since have been made where it was.
  void refresh(Cell& cell) {
    auto* shown = reinterpret_cast<::GObject*>(cell.shown(cell.view));
    const ModelChain* chain = cell.chain;
    if (chain == nullptr ? shown != nullptr : !chain->alive || chain->top != shown) rechain(cell, shown);
  }

  void rechain(Cell& cell, ::GObject* shown) {
    unindex(cell);
    release(cell.chain);
    cell.chain = shown != nullptr ? chainOf(GTK_TREE_MODEL(shown)) : nullptr;
    if (cell.chain == nullptr) return;
    for (::GObject* model : cell.chain->models) showing_[model].insert(&cell);
  }

  // Takes `cell` out of the index by the addresses its chain was indexed
  // at, which it reads alone: the models may be gone.
  void unindex(Cell& cell) {
    if (cell.chain == nullptr) return;
    for (::GObject* model : cell.chain->models) {
      const auto at = showing_.find(model);
      if (at == showing_.end()) continue;
      at->second.erase(&cell);
      if (at->second.empty()) showing_.erase(at);
    }
  }

  static void drop(Cell* cell) {
    release(cell->chain);
    delete cell;
  }

  static void gone(gpointer data, ::GObject* disposed) {
    auto* cell = static_cast<Cell*>(data);
    cell->owner->noted_.erase(disposed);
    cell->owner->unindex(*cell);
    cell->view = nullptr;
  }

  void sweep() {
    std::erase_if(cells_, [](Cell* cell) {
      if (cell->view != nullptr) return false;
      drop(cell);
      return true;
    });
  }

  std::vector<Cell*> cells_;
  std::unordered_map<::GObject*, Cell*> noted_;  // the cells not yet emptied, by their views
  // The cells not yet emptied by each model of the chain they were last
  // given: a search of one model reads those alone.
  std::unordered_map<::GObject*, std::unordered_set<Cell*>> showing_;
  std::size_t kept_ = 64;
  std::size_t serial_ = 0;
};

}  // namespace Lumo::Gtk::Guards
