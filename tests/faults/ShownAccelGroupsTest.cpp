// An accel label connects to the group of the closure it shows without a
// reference, and disconnects from it when it shows another or none, at the
// latest as it is destroyed: a group gone first is read after its end. The
// group is kept for the label however the label comes to show it (a closure
// or an accel widget, typed, by name, at construction; an accelerator given
// the widget later; the label of a menu item GTK makes; an accel path let
// go, a menu given another group) and goes once nothing shows it: every
// order of letting the wrappers go, with the label asked to fetch its
// accelerator again between, says nothing and leaves every object
// finalised.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Lumo/Base/GClosure.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"
#include "../support/Finalisation.hpp"

namespace Gtk = Lumo::Gtk;
namespace Gdk = Lumo::Gdk;
namespace lb = Lumo::Base;

namespace {

// The warnings and criticals GLib and GTK print while it lives.
class Messages {
 public:
  Messages() {
    for (const char* domain : domains) {
      ids_.push_back(g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL), count, this));
    }
  }
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;
  ~Messages() {
    for (std::size_t i = 0; i < ids_.size(); ++i) g_log_remove_handler(domains[i], ids_[i]);
  }
  const std::vector<std::string>& printed() const { return printed_; }

 private:
  static constexpr const char* domains[] = {"GLib", "GLib-GObject", "Gtk", "Gdk"};
  static void count(const gchar*, GLogLevelFlags, const gchar* message, gpointer self) {
    static_cast<Messages*>(self)->printed_.emplace_back(message);
  }
  std::vector<guint> ids_;
  std::vector<std::string> printed_;
};

const std::vector<Gdk::ModifierType> control{Gdk::ModifierTypeControlMask};

gboolean activated(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer) { return TRUE; }

// A closure connected to `group` on Control+Q.
lb::GClosure connectedIn(const Gtk::AccelGroup& group) {
  const lb::GClosure closure = lb::wrapGClosure(g_cclosure_new(G_CALLBACK(activated), nullptr, nullptr));
  Gtk::accelGroupConnect(group, GDK_KEY_q, control, {Gtk::AccelFlagsVisible}, closure);
  return closure;
}

void acceleratorIn(const Gtk::Widget& widget, const char* signal, const Gtk::AccelGroup& group) {
  Gtk::widgetAddAccelerator(widget, signal, group, GDK_KEY_q, control, {Gtk::AccelFlagsVisible});
}

// The accel label GTK made for a menu item.
GtkAccelLabel* labelOfItem(const Gtk::Widget& item) {
  return GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(cOf(item))));
}

bool showsClosure(GtkAccelLabel* label) {
  GClosure* closure = nullptr;
  g_object_get(label, "accel-closure", &closure, nullptr);
  if (closure != nullptr) g_closure_unref(closure);
  return closure != nullptr;
}

// What a case made around its group: the wrappers the program holds beside
// the group's, and the accel label that shows the group (one of them, or
// one GTK made).
struct Made {
  std::vector<Gtk::Widget> held;
  GtkAccelLabel* label;
};

struct ShownCase {
  const char* name;
  std::size_t holders;  // the wrappers it holds beside the group's
  std::function<Made(const Gtk::AccelGroup&)> make;
  // Done right after the group's wrapper goes, to the widget held first,
  // where the group's going is what breaks: only the orders that let the
  // group go first are tried.
  std::function<void(GtkWidget*)> afterGroup = nullptr;
};

Made labelWithClosure(const Gtk::AccelGroup& group,
                      const std::function<Gtk::AccelLabel(const lb::GClosure&)>& show) {
  const Gtk::AccelLabel label = show(connectedIn(group));
  return {{label}, cOf(label)};
}

Made labelOfWidget(const Gtk::AccelGroup& group, bool acceleratorFirst,
                   const std::function<Gtk::AccelLabel(const Gtk::Widget&)>& show) {
  const Gtk::Button button = Gtk::buttonNew();
  if (acceleratorFirst) acceleratorIn(button, "clicked", group);
  const Gtk::AccelLabel label = show(button);
  if (!acceleratorFirst) acceleratorIn(button, "clicked", group);
  return {{label, button}, cOf(label)};
}

Gtk::AccelLabel shownWith(const std::function<void(const Gtk::AccelLabel&)>& give) {
  const Gtk::AccelLabel label = Gtk::accelLabelNew("Quit");
  give(label);
  return label;
}

const ShownCase cases[] = {
    {"a closure, accelLabelSetAccelClosure", 1,
     [](const Gtk::AccelGroup& group) {
       return labelWithClosure(group, [](const lb::GClosure& closure) {
         return shownWith([&](const Gtk::AccelLabel& label) { Gtk::accelLabelSetAccelClosure(label, closure); });
       });
     }},
    {"a closure, setAccelLabelAccelClosure", 1,
     [](const Gtk::AccelGroup& group) {
       return labelWithClosure(group, [](const lb::GClosure& closure) {
         return shownWith([&](const Gtk::AccelLabel& label) { Gtk::setAccelLabelAccelClosure(label, closure); });
       });
     }},
    {"a closure, by name", 1,
     [](const Gtk::AccelGroup& group) {
       return labelWithClosure(group, [](const lb::GClosure& closure) {
         return shownWith(
             [&](const Gtk::AccelLabel& label) { lb::setObjectPropertyClosure(label, "accel-closure", closure); });
       });
     }},
    {"a closure, at construction", 1,
     [](const Gtk::AccelGroup& group) {
       return labelWithClosure(group, [](const lb::GClosure& closure) {
         return lb::newWithAttributes<Gtk::AccelLabel>(Gtk::accelLabelAccelClosure = closure);
       });
     }},
    {"an accel widget given its accelerator first, accelLabelSetAccelWidget", 2,
     [](const Gtk::AccelGroup& group) {
       return labelOfWidget(group, true, [](const Gtk::Widget& widget) {
         return shownWith([&](const Gtk::AccelLabel& label) { Gtk::accelLabelSetAccelWidget(label, widget); });
       });
     }},
    {"an accel widget given its accelerator after, accelLabelSetAccelWidget", 2,
     [](const Gtk::AccelGroup& group) {
       return labelOfWidget(group, false, [](const Gtk::Widget& widget) {
         return shownWith([&](const Gtk::AccelLabel& label) { Gtk::accelLabelSetAccelWidget(label, widget); });
       });
     }},
    {"an accel widget given its accelerator first, by name", 2,
     [](const Gtk::AccelGroup& group) {
       return labelOfWidget(group, true, [](const Gtk::Widget& widget) {
         return shownWith(
             [&](const Gtk::AccelLabel& label) { lb::setObjectPropertyObject(label, "accel-widget", widget); });
       });
     }},
    {"an accel widget given its accelerator first, at construction", 2,
     [](const Gtk::AccelGroup& group) {
       return labelOfWidget(group, true, [](const Gtk::Widget& widget) {
         return lb::constructObject<Gtk::AccelLabel>(
             {lb::constructObjectPropertyObject<Gtk::AccelLabel>("accel-widget", widget)});
       });
     }},
    {"the label GTK made for a menu item given an accelerator", 1,
     [](const Gtk::AccelGroup& group) {
       const Gtk::MenuItem item = Gtk::menuItemNewWithLabel("Quit");
       acceleratorIn(item, "activate", group);
       return Made{{item}, labelOfItem(item)};
     }},
    {"the label GTK made for a menu item given an accelerator before its label", 1,
     [](const Gtk::AccelGroup& group) {
       const Gtk::MenuItem item = Gtk::menuItemNew();
       acceleratorIn(item, "activate", group);
       Gtk::menuItemSetLabel(item, "Quit");
       return Made{{item}, labelOfItem(item)};
     }},
    {"the label GTK made for a stock image menu item", 1,
     [](const Gtk::AccelGroup& group) {
       const Gtk::ImageMenuItem item = Gtk::imageMenuItemNewFromStock(GTK_STOCK_QUIT, group);
       return Made{{item}, labelOfItem(item)};
     }},
    {"an accel widget whose accel path is cleared after the group went", 2,
     [](const Gtk::AccelGroup& group) {
       Gtk::accelMapAddEntry("<ShownAccelGroups>/Quit", GDK_KEY_q, control);
       const Gtk::Button button = Gtk::buttonNew();
       Gtk::widgetSetAccelPath(button, "<ShownAccelGroups>/Quit", group);
       const Gtk::AccelLabel label =
           shownWith([&](const Gtk::AccelLabel& label) { Gtk::accelLabelSetAccelWidget(label, button); });
       return Made{{button, label}, cOf(label)};
     },
     [](GtkWidget* button) { gtk_widget_set_accel_path(button, nullptr, nullptr); }},
    {"an accel widget with an accel path destroyed after the group went", 2,
     [](const Gtk::AccelGroup& group) {
       Gtk::accelMapAddEntry("<ShownAccelGroups>/Quit", GDK_KEY_q, control);
       const Gtk::Button button = Gtk::buttonNew();
       Gtk::widgetSetAccelPath(button, "<ShownAccelGroups>/Quit", group);
       const Gtk::AccelLabel label =
           shownWith([&](const Gtk::AccelLabel& label) { Gtk::accelLabelSetAccelWidget(label, button); });
       return Made{{button, label}, cOf(label)};
     },
     [](GtkWidget* button) { gtk_widget_destroy(button); }},
    {"a menu item of a menu given another group after the group went", 2,
     [](const Gtk::AccelGroup& group) {
       const Gtk::Menu menu = Gtk::menuNew();
       Gtk::menuSetAccelGroup(menu, group);
       Gtk::menuSetAccelPath(menu, "<ShownAccelGroups>/Menu");
       const Gtk::MenuItem item = Gtk::menuItemNewWithLabel("Quit");
       Gtk::menuShellAppend(menu, item);
       return Made{{menu, item}, labelOfItem(item)};
     },
     [](GtkWidget* menu) {
       GtkAccelGroup* other = gtk_accel_group_new();
       gtk_menu_set_accel_group(GTK_MENU(menu), other);
       g_object_unref(other);
     }},
};

// One run of a case: the group and the held wrappers let go in `order`
// (0 the group, i the held wrapper i - 1), each widget destroyed as its
// wrapper goes where `destroying`, the label asked to fetch its accelerator
// after each release where `refetching`.
struct Release {
  std::vector<std::size_t> order;
  bool destroying;
  bool refetching;
};

std::string describe(const Release& run) {
  std::string text = "order";
  for (std::size_t i : run.order) text += i == 0 ? " group" : " held" + std::to_string(i);
  if (run.destroying) text += ", destroyed as let go";
  if (run.refetching) text += ", refetched between";
  return text;
}

void check(const ShownCase& c, const Release& run) {
  SCOPED_TRACE(std::string(c.name) + ": " + describe(run));
  const Messages messages;
  std::optional<Gtk::AccelGroup> group = Gtk::accelGroupNew();
  const Finalisation groupEnd(cOf(*group));
  Made made = c.make(*group);
  ASSERT_EQ(made.held.size(), c.holders);
  const Finalisation labelEnd(made.label);
  std::vector<std::optional<Gtk::Widget>> held(made.held.begin(), made.held.end());
  GtkWidget* first = cOf(made.held.front());
  made.held.clear();
  for (std::size_t step : run.order) {
    if (step == 0) {
      group.reset();
      if (c.afterGroup) c.afterGroup(first);
    } else {
      std::optional<Gtk::Widget>& wrapper = held[step - 1];
      if (run.destroying) Gtk::widgetDestroy(*wrapper);
      wrapper.reset();
    }
    if (!labelEnd.finalised()) {
      // A label that shows no closure has disconnected from its group, and
      // reads it no more.
      const bool connected = showsClosure(made.label);
      if (connected) {
        EXPECT_FALSE(groupEnd.finalised()) << "the group went while a label was connected to it";
      }
      if (run.refetching && (!connected || !groupEnd.finalised())) gtk_accel_label_refetch(made.label);
    }
  }
  EXPECT_TRUE(labelEnd.finalised());
  EXPECT_TRUE(groupEnd.finalised()) << "the group outlived every holder";
  EXPECT_EQ(messages.printed(), std::vector<std::string>{});
}

std::vector<std::vector<std::size_t>> ordersOf(std::size_t count, bool groupFirst) {
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  std::vector<std::vector<std::size_t>> orders;
  do {
    if (!groupFirst || order.front() == 0) orders.push_back(order);
  } while (std::next_permutation(order.begin(), order.end()));
  return orders;
}

}  // namespace

TEST(ShownAccelGroups, EveryOrderOfLettingGoIsQuietAndLeavesNothing) {
  for (const ShownCase& c : cases) {
    for (const auto& order : ordersOf(1 + c.holders, c.afterGroup != nullptr)) {
      for (const bool destroying : {false, true}) {
        for (const bool refetching : {false, true}) check(c, Release{order, destroying, refetching});
      }
    }
  }
}

// The label lets go of a group it no longer shows, while it lives: given
// another closure, none, or another accel widget.
TEST(ShownAccelGroups, ALabelLetsGoOfTheGroupItNoLongerShows) {
  const std::pair<const char*, std::function<void(const Gtk::AccelLabel&)>> changes[] = {
      {"another closure",
       [](const Gtk::AccelLabel& label) {
         const Gtk::AccelGroup other = Gtk::accelGroupNew();
         Gtk::accelLabelSetAccelClosure(label, connectedIn(other));
       }},
      {"no closure", [](const Gtk::AccelLabel& label) { Gtk::accelLabelSetAccelClosure(label, std::nullopt); }},
      {"no closure, by name",
       [](const Gtk::AccelLabel& label) { lb::setObjectPropertyClosure(label, "accel-closure", std::nullopt); }},
      {"an accel widget with no accelerator",
       [](const Gtk::AccelLabel& label) { Gtk::accelLabelSetAccelWidget(label, Gtk::buttonNew()); }},
  };
  for (const auto& [change, apply] : changes) {
    SCOPED_TRACE(change);
    const Messages messages;
    const Gtk::AccelLabel label = Gtk::accelLabelNew("Quit");
    std::optional<Finalisation> groupEnd;
    {
      const Gtk::AccelGroup group = Gtk::accelGroupNew();
      groupEnd.emplace(cOf(group));
      Gtk::accelLabelSetAccelClosure(label, connectedIn(group));
    }
    EXPECT_FALSE(groupEnd->finalised());
    apply(label);
    EXPECT_TRUE(groupEnd->finalised()) << "the label keeps a group it no longer shows";
    EXPECT_EQ(messages.printed(), std::vector<std::string>{});
  }
}

namespace {

void nothingHeard(GObject*) {}

// The handlers connected by `show`, counted between one connected just
// before it and one just after (GLib numbers them in the order they are
// connected).
gulong handlersConnectedBy(const std::function<void()>& show) {
  GObject* marker = G_OBJECT(gtk_label_new(nullptr));
  g_object_ref_sink(marker);
  const gulong before = g_signal_connect(marker, "notify", G_CALLBACK(nothingHeard), nullptr);
  show();
  const gulong after = g_signal_connect(marker, "notify", G_CALLBACK(nothingHeard), nullptr);
  g_object_unref(marker);
  return after - before - 1;
}

}  // namespace

// The library learns which labels a group is kept for from the handlers
// GTK's labels have on their groups: a label the program gives a closure
// has the handlers GTK gives it in C, and no more.
TEST(ShownAccelGroups, ALabelShowingAClosureHasNoHandlerOfTheLibrarys) {
  const Gtk::AccelGroup group = Gtk::accelGroupNew();
  const lb::GClosure closure = connectedIn(group);
  const Gtk::AccelLabel label = Gtk::accelLabelNew("Quit");
  GtkAccelLabel* inC = GTK_ACCEL_LABEL(gtk_accel_label_new("Quit"));
  g_object_ref_sink(inC);
  const gulong byGtk = handlersConnectedBy([&] { gtk_accel_label_set_accel_closure(inC, static_cast<::GClosure*>(lb::unsafeManagedPtrGetPtr(closure))); });
  EXPECT_EQ(handlersConnectedBy([&] { Gtk::accelLabelSetAccelClosure(label, closure); }), byGtk);
  gtk_accel_label_set_accel_closure(inC, nullptr);
  g_object_unref(inC);
}

// Labels met go in any order, and the others stay found: a group the
// labels left come to show through their widget's accelerator is kept
// until the last of them goes.
TEST(ShownAccelGroups, LabelsMetGoInAnyOrderAndTheOthersStayFound) {
  const Messages messages;
  std::optional<Gtk::AccelGroup> group = Gtk::accelGroupNew();
  const Finalisation groupEnd(cOf(*group));
  const Gtk::Button button = Gtk::buttonNew();
  std::vector<std::optional<Gtk::AccelLabel>> labels;
  for (int i = 0; i < 4; ++i) {
    labels.emplace_back(shownWith([&](const Gtk::AccelLabel& label) { Gtk::accelLabelSetAccelWidget(label, button); }));
  }
  labels[0].reset();
  labels[2].reset();
  acceleratorIn(button, "clicked", *group);
  group.reset();
  EXPECT_FALSE(groupEnd.finalised()) << "the group went while two labels were connected to it";
  labels[3].reset();
  EXPECT_FALSE(groupEnd.finalised()) << "the group went while a label was connected to it";
  labels[1].reset();
  EXPECT_TRUE(groupEnd.finalised()) << "the group outlived every label";
  EXPECT_EQ(messages.printed(), std::vector<std::string>{});
}
