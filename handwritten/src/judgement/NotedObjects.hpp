// Objects the binding notes as it meets them (views, models, completions),
// each held weakly and noted once.
#pragma once

#include <glib-object.h>

#include <algorithm>
#include <cstddef>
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
  void add(::GObject* object, GQuark mark) {
    if (object == nullptr || g_object_get_qdata(object, mark) != nullptr) return;
    if (cells_.size() >= 2 * kept_) {
      each([](::GObject*) {});
      kept_ = std::max(least_, cells_.size());
    }
    auto* cell = new Cell{object, mark};
    g_object_set_qdata(object, mark, cell);
    g_object_weak_ref(object, gone, cell);
    cells_.push_back(cell);
  }

 private:
  struct Cell {
    ::GObject* object;
    GQuark mark;
  };

  static void gone(gpointer data, ::GObject* disposed) {
    auto* cell = static_cast<Cell*>(data);
    g_object_set_qdata(disposed, cell->mark, nullptr);
    cell->object = nullptr;
  }

  std::vector<Cell*> cells_;
  std::size_t least_;
  std::size_t kept_;
};

}  // namespace Lumo::Gtk::Guards
