// What GTK lends a handler for the call (the emitter of a signal, the
// children a container visits, the model and iterators of a sort function)
// reaches it without a reference of the handler's own, the count GTK's own C
// handler sees; a copy the handler keeps holds its own reference or copy and
// stays valid after the handler returns, and nothing is left behind.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "../support/ObjectRefCount.hpp"

namespace Gtk = Lumo::Gtk;
using Lumo::Base::fromGValue;
using Lumo::Base::toGValue;
using Lumo::Base::unsafeManagedPtrCastPtr;

namespace {

// Tells whether an instance was finalized after the test let go of it.
class Finalized {
 public:
  explicit Finalized(const void* object) : object_(G_OBJECT(object)) {
    g_object_add_weak_pointer(object_, reinterpret_cast<gpointer*>(&object_));
  }
  Finalized(const Finalized&) = delete;
  Finalized& operator=(const Finalized&) = delete;
  ~Finalized() {
    if (object_ != nullptr) g_object_remove_weak_pointer(object_, reinterpret_cast<gpointer*>(&object_));
  }
  bool operator()() const { return object_ == nullptr; }

 private:
  ::GObject* object_;
};

extern "C" void recordCount(GtkWidget* widget, gpointer counts) {
  static_cast<std::vector<int>*>(counts)->push_back(refCount(widget));
}

TEST(LentArguments, AKeptEmitterStaysValidAndTheHandlerTakesNoReference) {
  std::optional<Gtk::Button> kept;
  std::vector<int> countsInC;
  std::vector<int> countsInBinding;
  GtkButton* raw = nullptr;
  {
    const Gtk::Button button = Gtk::buttonNewWithLabel("kept");
    raw = unsafeManagedPtrCastPtr(button);
    g_signal_connect(raw, "clicked", G_CALLBACK(recordCount), &countsInC);
    Gtk::onButtonClicked(button, [&](const Gtk::Button& self) {
      countsInBinding.push_back(refCount(unsafeManagedPtrCastPtr(self)));
      if (!kept) kept = self;
    });
    Gtk::buttonClicked(button);
    Gtk::buttonClicked(button);
    EXPECT_EQ(refCount(raw), 2);  // the test's wrapper and the kept copy
  }
  EXPECT_EQ(countsInBinding, countsInC) << "the handler's emitter held a reference of its own";
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(refCount(raw), 1);
  EXPECT_EQ(Gtk::buttonGetLabel(*kept), "kept");

  const Finalized finalized(raw);
  Gtk::widgetDestroy(*kept);
  kept.reset();
  EXPECT_TRUE(finalized()) << "the kept emitter's reference was not dropped";
}

TEST(LentArguments, KeptChildrenOfAForeachStayValidAfterTheContainerGoes) {
  std::vector<Gtk::Widget> kept;
  std::vector<int> countsInC;
  std::vector<int> countsInBinding;
  std::vector<GtkWidget*> raws;
  {
    const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
    for (const char* text : {"one", "two", "three"}) Gtk::containerAdd(box, Gtk::labelNew(text));
    GtkContainer* container = GTK_CONTAINER(unsafeManagedPtrCastPtr(box));
    gtk_container_foreach(container, recordCount, &countsInC);
    Gtk::containerForeach(box, [&](const Gtk::Widget& child) {
      countsInBinding.push_back(refCount(unsafeManagedPtrCastPtr(child)));
      kept.push_back(child);
    });
    EXPECT_EQ(countsInBinding, countsInC) << "a visited child held a reference of its own";
    for (const Gtk::Widget& child : kept) raws.push_back(unsafeManagedPtrCastPtr(child));
    for (GtkWidget* child : raws) EXPECT_EQ(refCount(child), 2);  // the box's and the kept copy's
    Gtk::widgetDestroy(box);
  }
  ASSERT_EQ(kept.size(), 3u);
  std::vector<std::string> texts;
  for (const Gtk::Widget& child : kept) {
    texts.push_back(Gtk::labelGetText(Lumo::Base::unsafeCastTo<Gtk::Label>(child)));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "three"}));

  std::vector<std::unique_ptr<Finalized>> finalized;
  for (GtkWidget* child : raws) {
    EXPECT_EQ(refCount(child), 1);
    finalized.push_back(std::make_unique<Finalized>(child));
  }
  kept.clear();
  for (const auto& gone : finalized) EXPECT_TRUE((*gone)()) << "a kept child's reference was not dropped";
}

TEST(LentArguments, KeptIteratorsAndModelOfASortFunctionStayValid) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_INT});
  for (int number : {3, 1, 2}) Gtk::listStoreSet(store, Gtk::listStoreAppend(store), {0}, {toGValue(number)});
  GtkListStore* raw = unsafeManagedPtrCastPtr(store);
  const int countBefore = refCount(raw);

  std::vector<Gtk::TreeIter> keptRows;
  std::optional<Gtk::TreeModel> keptModel;
  std::vector<int> modelCounts;
  Gtk::treeSortableSetSortFunc(store, 0, [&](const Gtk::TreeModel& model, const Gtk::TreeIter& a,
                                             const Gtk::TreeIter& b) {
    modelCounts.push_back(refCount(unsafeManagedPtrCastPtr(model)));
    keptRows.push_back(a);
    keptRows.push_back(b);
    if (!keptModel) keptModel = model;
    const auto x = fromGValue<std::int32_t>(Gtk::treeModelGetValue(model, a, 0));
    const auto y = fromGValue<std::int32_t>(Gtk::treeModelGetValue(model, b, 0));
    return x < y ? -1 : x > y;
  });
  Gtk::treeSortableSetSortColumnId(store, 0, Gtk::SortTypeAscending);

  ASSERT_FALSE(keptRows.empty());
  ASSERT_FALSE(modelCounts.empty());
  EXPECT_EQ(modelCounts.front(), countBefore) << "the sort function's model held a reference of its own";
  // GTK's iterators lived on GTK's stack; the kept ones are copies of their own.
  for (const Gtk::TreeIter& row : keptRows) {
    EXPECT_NE(unsafeManagedPtrCastPtr(row), nullptr);
    const auto number = fromGValue<std::int32_t>(Gtk::treeModelGetValue(*keptModel, row, 0));
    EXPECT_TRUE(number >= 1 && number <= 3) << number;
  }
  EXPECT_EQ(refCount(raw), countBefore + 1);  // the kept model's
  keptModel.reset();
  EXPECT_EQ(refCount(raw), countBefore);
}

// The editable a combo renderer gives "editing-started" is one GTK has just
// made and still floats: it hands it on to the tree view after the handler.
// A copy and a cast the handler makes and drops leave it floating and alive,
// so that GTK goes on with the same editable.
TEST(LentArguments, ACopyAndACastOfAFloatingEditableLeaveItGtks) {
  GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
  gtk_list_store_insert_with_values(store, nullptr, -1, 0, "one", -1);
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  GtkCellRenderer* renderer = gtk_cell_renderer_combo_new();
  g_object_set(renderer, "editable", TRUE, "model", store, "text-column", 0, "has-entry", FALSE, nullptr);
  g_object_unref(store);
  GtkTreeViewColumn* column = gtk_tree_view_column_new_with_attributes("text", renderer, "text", 0, nullptr);
  gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  while (gtk_events_pending()) gtk_main_iteration();

  ::GObject* editable = nullptr;
  bool floatingWhenLent = false;
  bool floatingAfterCopies = false;
  Gtk::onCellRendererEditingStarted(Lumo::Base::newObject<Gtk::CellRenderer>(renderer),
                                    [&](const Gtk::CellEditable& lent, const std::string&) {
                                      editable = G_OBJECT(unsafeManagedPtrCastPtr(lent));
                                      floatingWhenLent = g_object_is_floating(editable);
                                      {
                                        const Gtk::CellEditable copy = lent;
                                        const Gtk::ComboBox combo = Lumo::Base::unsafeCastTo<Gtk::ComboBox>(lent);
                                      }
                                      floatingAfterCopies = g_object_is_floating(editable);
                                      g_object_add_weak_pointer(editable, reinterpret_cast<gpointer*>(&editable));
                                    });
  GtkTreePath* path = gtk_tree_path_new_first();
  gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), path, column, TRUE);
  gtk_tree_path_free(path);

  EXPECT_TRUE(floatingWhenLent);
  EXPECT_TRUE(floatingAfterCopies) << "a copy sank GTK's reference";
  ASSERT_NE(editable, nullptr) << "the editable was freed under GTK";
  EXPECT_EQ(gtk_widget_get_parent(GTK_WIDGET(editable)), view);
  g_object_remove_weak_pointer(editable, reinterpret_cast<gpointer*>(&editable));
  gtk_widget_destroy(window);
}

}  // namespace
