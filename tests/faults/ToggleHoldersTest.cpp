// A language binding holds an object by a toggle reference, and lets go
// only once GLib tells it that its reference is the last (its own side of
// the object may then be collected). A tree view's own references, and a
// second toggle reference, keep GLib from telling it: a view the program
// let go of, or an accel group the library watches, would then outwait
// the binding that waits on it. Each goes as in C once the binding lets go,
// and the binding hears of its state in turn, last and not last, as from
// GLib.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../support/Finalisation.hpp"
#include "../support/GtkMessages.hpp"
#include "Lumo/Gtk.hpp"
#include "WatchedViews.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace Gdk = Lumo::Gdk;
namespace lb = Lumo::Base;

using WatchedViews::expectNoGtkMessage;
using WatchedViews::expectViewFinalised;
using WatchedViews::modelOf;
using WatchedViews::removeFirst;
using WatchedViews::turnMainContext;
using WatchedViews::WatchedView;

namespace {

// A binding's proxy of one object: it takes a toggle reference, records
// what it is told, and lets go as it is told its reference is the last,
// at once (its collector runs then) or at the next turn of the main loop.
struct Binding {
  enum class LetsGo { AtOnce, AtTheNextTurn };
  GObject* object;
  LetsGo letsGo;
  std::vector<bool> told;
  bool held = true;

  Binding(gpointer object, LetsGo letsGo) : object(G_OBJECT(object)), letsGo(letsGo) {
    g_object_add_toggle_ref(this->object, toggled, this);
  }
  ~Binding() { letGo(); }
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  void letGo() {
    if (!std::exchange(held, false)) return;
    g_object_remove_toggle_ref(object, toggled, this);
  }

  static void toggled(gpointer data, GObject*, gboolean last) {
    auto* binding = static_cast<Binding*>(data);
    binding->told.push_back(last);
    if (!last) return;
    if (binding->letsGo == LetsGo::AtOnce) return binding->letGo();
    g_idle_add([](gpointer data) -> gboolean {
      auto* binding = static_cast<Binding*>(data);
      // Still the last: told otherwise since, it keeps its proxy.
      if (binding->held && binding->told.back()) binding->letGo();
      return G_SOURCE_REMOVE;
    }, binding);
  }

  // Told in turn, last first, as GLib tells a holder.
  bool toldInTurn() const {
    for (std::size_t i = 0; i < told.size(); ++i) {
      if (told[i] != (i % 2 == 0)) return false;
    }
    return true;
  }
};

// What happens around the binding's hold, done in C: none, or a C part
// that takes a reference after the binding was told and drops it, or
// destroys the view.
struct Around {
  const char* name;
  Binding::LetsGo letsGo;
  void (*after)(GtkWidget* view);  // after the program let go; may be null
  std::size_t told;                // the times the binding is told
};

const Around arounds[] = {
    {"the binding lets go at the next turn", Binding::LetsGo::AtTheNextTurn, nullptr, 1},
    {"the binding lets go at once", Binding::LetsGo::AtOnce, nullptr, 1},
    {"a C part takes a reference and drops it before the binding's collector runs", Binding::LetsGo::AtTheNextTurn,
     [](GtkWidget* view) {
       g_object_ref(view);
       (void)Gtk::labelNew("status");
       g_object_unref(view);
       (void)Gtk::labelNew("status");
     },
     3},
    {"a C part destroys the view", Binding::LetsGo::AtTheNextTurn,
     [](GtkWidget* view) { gtk_widget_destroy(view); }, 3},
};

}  // namespace

// The binding holds the view as the program lets its last wrapper go: the
// view stays whole until the binding lets go, and then goes as GTK lets go
// of it; the store's removals after are clean.
TEST(ToggleHolders, AViewABindingHoldsGoesOnceTheBindingIsToldAndLetsGo) {
  for (const Around& around : arounds) {
    for (const bool tree : {true, false}) {
      SCOPED_TRACE(std::string(around.name) + (tree ? ", tree view" : ", icon view"));
      const GtkMessages messages;
      WatchedView watched(tree);
      auto& [store, storeEnd, view, raw, viewEnd] = watched;
      int destroys = 0;
      Gtk::onWidgetDestroy(*view, [&] { ++destroys; });
      Binding binding(raw, around.letsGo);
      view.reset();
      if (around.letsGo == Binding::LetsGo::AtTheNextTurn) {
        EXPECT_EQ(destroys, 0);
        EXPECT_EQ(modelOf(raw), GTK_TREE_MODEL(cOf(*store)));
      }
      if (around.after != nullptr) around.after(raw);
      turnMainContext();
      (void)Gtk::labelNew("status");
      EXPECT_EQ(destroys, 1);
      EXPECT_FALSE(binding.held);
      EXPECT_EQ(binding.told.size(), around.told);
      EXPECT_TRUE(binding.toldInTurn());
      watched.expectAllGone(messages, {.removals = 2});
    }
  }
}

// The binding takes its hold after the program let go, while a C part
// still held the view: it is told as the C part lets go.
TEST(ToggleHolders, ABindingThatTakesTheViewAfterTheProgramLetGoIsToldAsTheOtherHolderLetsGo) {
  const GtkMessages messages;
  WatchedView watched(true);
  auto& [store, storeEnd, view, raw, viewEnd] = watched;
  gpointer cPart = g_object_ref(raw);
  view.reset();
  Binding binding(raw, Binding::LetsGo::AtOnce);
  (void)Gtk::labelNew("status");
  EXPECT_TRUE(binding.told.empty());
  EXPECT_FALSE(viewEnd.finalised());
  g_object_unref(cPart);
  (void)Gtk::labelNew("status");
  (void)Gtk::labelNew("status");
  EXPECT_EQ(binding.told, std::vector<bool>{true});
  expectViewFinalised(viewEnd, raw);
  removeFirst(*store);
  removeFirst(*store);
  expectNoGtkMessage(messages);
}

// A long-lived menu item is given an accelerator in each document's new
// group through the library, the group held by a binding too, from before
// the library watched it or from after; each document's window is then
// destroyed: every group goes as the binding is told and lets go, as in C,
// the last one at the item's next change or its end.
TEST(ToggleHolders, AnAccelGroupABindingHoldsGoesAsInC) {
  constexpr int documents = 20;
  for (const bool bindingFirst : {true, false}) {
    SCOPED_TRACE(bindingFirst ? "held by the binding before the item was given it" : "held by the binding after");
    const GtkMessages messages;
    std::vector<std::unique_ptr<Finalisation>> ends;
    std::vector<std::unique_ptr<Binding>> bindings;
    const std::vector<Gdk::ModifierType> control{Gdk::ModifierTypeControlMask};
    {
      const Gtk::Window main = Gtk::windowNew(Gtk::WindowTypeToplevel);
      const Gtk::MenuBar bar = Gtk::menuBarNew();
      const Gtk::MenuItem item = Gtk::menuItemNew();
      Gtk::menuShellAppend(bar, item);
      Gtk::containerAdd(main, bar);
      for (int i = 0; i < documents; ++i) {
        const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
        {
          const Gtk::AccelGroup group = Gtk::accelGroupNew();
          ends.push_back(std::make_unique<Finalisation>(cOf(group)));
          Gtk::windowAddAccelGroup(window, group);
          if (bindingFirst) bindings.push_back(std::make_unique<Binding>(cOf(group), Binding::LetsGo::AtOnce));
          Gtk::widgetAddAccelerator(item, "activate", group, GDK_KEY_w, control, {Gtk::AccelFlagsVisible});
          if (!bindingFirst) bindings.push_back(std::make_unique<Binding>(cOf(group), Binding::LetsGo::AtOnce));
        }
        Gtk::widgetDestroy(window);
        int left = 0;
        for (const auto& end : ends) left += end->finalised() ? 0 : 1;
        EXPECT_LE(left, 1) << "document " << i;
      }
      Gtk::widgetDestroy(main);
    }
    for (const auto& end : ends) EXPECT_TRUE(end->finalised());
    for (const auto& binding : bindings) {
      EXPECT_FALSE(binding->held);
      EXPECT_TRUE(binding->toldInTurn());
    }
    expectNoGtkMessage(messages);
  }
}
