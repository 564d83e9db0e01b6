// Objects the binding notes as it meets them (views, models, completions),
// each held weakly and noted once.
#pragma once

#include <glib-object.h>

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Lumo::Gtk::Guards {

// Each noted object has a cell of its own, which its dispose empties (a
// weak notification): a walk reads the objects the cells hold, taking no
// reference and no lock, and drops the empty cells, as does a note that
// finds the list doubled since it was last swept. Kept in a static that is
// never destroyed: an object may outlive the library's statics, and GLib
// holds each cell's address until the object is disposed. The objects are
// the GTK thread's, as the walks are.
class NotedObjects {
 public:
  explicit NotedObjects(std::size_t least) : least_(least), kept_(least) {}

  // Calls `use` with each noted object still alive, and drops the others.
  // An object `use` disposes is not met again.
  template <class Use>
  void each(Use use) {
    std::erase_if(cells_, [&](Cell* cell) {
      if (cell->object == nullptr) {
        delete cell;
        return true;
      }
      use(cell->object);
      return false;
    });
  }

  // Notes `object` unless it bears `mark`, which it bears from then on
  // until it is disposed: one used again once disposed (a widget
  // destroyed, then given a model) is noted anew.
  // Each of `under`, objects that outlive it (a filter's and a sort
  // model's child models, kept by it for life), indexes it: see eachOver.
  void add(::GObject* object, GQuark mark, std::vector<::GObject*> under = {}) {
    if (object == nullptr || g_object_get_qdata(object, mark) != nullptr) return;
    if (cells_.size() >= 2 * kept_) {
      each([](::GObject*) {});
      kept_ = std::max(least_, cells_.size());
    }
    auto* cell = new Cell{object, mark, std::move(under), this, ++serial_};
    g_object_set_qdata(object, mark, cell);
    g_object_weak_ref(object, gone, cell);
    cells_.push_back(cell);
    for (::GObject* indexing : cell->under) over_[indexing].insert(cell);
  }

  // Calls `use` with each noted object alive that `under` indexes, in the
  // order they were noted, reading no other.
  template <class Use>
  void eachOver(::GObject* under, Use use) {
    const auto at = over_.find(under);
    if (at == over_.end()) return;
    std::vector<Cell*> cells(at->second.begin(), at->second.end());
    std::sort(cells.begin(), cells.end(), [](const Cell* a, const Cell* b) { return a->serial < b->serial; });
    for (Cell* cell : cells) use(cell->object);
  }

 private:
  struct Cell {
    ::GObject* object;
    GQuark mark;
    std::vector<::GObject*> under;
    NotedObjects* owner;
    std::size_t serial;  // the order it was noted in
  };

  static void gone(gpointer data, ::GObject* disposed) {
    auto* cell = static_cast<Cell*>(data);
    g_object_set_qdata(disposed, cell->mark, nullptr);
    cell->object = nullptr;
    auto& over = cell->owner->over_;
    for (::GObject* indexing : cell->under) {
      const auto at = over.find(indexing);
      if (at == over.end()) continue;
      at->second.erase(cell);
      if (at->second.empty()) over.erase(at);
    }
  }

  std::vector<Cell*> cells_;
  std::unordered_map<::GObject*, std::unordered_set<Cell*>> over_;
  std::size_t serial_ = 0;
  std::size_t least_;
  std::size_t kept_;
};

}  // namespace Lumo::Gtk::Guards
