// A list store of three rows whose "row-inserted" handler, connected before
// any listener, makes the change it is given once, in a window shown beside
// it: what a change from inside the store's insertion is refused as, as GTK's
// listeners of the store come and go.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "ListenerOrders.hpp"

namespace LumoTest {

class InsertionLog {
 public:
  using Row = Lumo::Gtk::TreeIter;

  InsertionLog() {
    for (int i = 0; i < 3; ++i) Lumo::Gtk::listStoreAppend(store);
    Lumo::Gtk::onTreeModelRowInserted(store, [this](const Lumo::Gtk::TreePath&, const Row& row) {
      if (!change_) return;
      const auto made = std::exchange(change_, nullptr);
      try {
        made(row);
      } catch (const Lumo::Base::Error& e) {
        refused_.push_back(e.operation());
      }
    });
    gtk_container_add(GTK_CONTAINER(window_), box_);
    gtk_widget_show_all(window_);
    ListenerOrders::turn();
  }
  ~InsertionLog() {
    gtk_widget_destroy(window_);
    ListenerOrders::turn();
  }
  InsertionLog(const InsertionLog&) = delete;
  InsertionLog& operator=(const InsertionLog&) = delete;

  GtkTreeModel* c() const { return GTK_TREE_MODEL(store.managedPtr().peek()); }
  void pack(GtkWidget* widget) const {
    show(widget);
    ListenerOrders::turn();
  }
  // Packed and shown, with no turn of the main loop: as a handler shows a
  // page on demand.
  void show(GtkWidget* widget) const {
    gtk_box_pack_start(GTK_BOX(box_), widget, FALSE, FALSE, 0);
    gtk_widget_show_all(window_);
  }
  // A row appended, `change` made from the handler: what was refused.
  std::vector<std::string> append(std::function<void(const Row&)> change) {
    refused_.clear();
    change_ = std::move(change);
    Lumo::Gtk::listStoreAppend(store);
    change_ = nullptr;
    ListenerOrders::turn();
    return refused_;
  }

  const Lumo::Gtk::ListStore store = Lumo::Gtk::listStoreNew({G_TYPE_STRING});

 private:
  std::function<void(const Row&)> change_;
  std::vector<std::string> refused_;
  GtkWidget* window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
};

}  // namespace LumoTest
