// Which widget properties GTK writes through an operation that gives a
// widget a parent (a widget's "parent" is gtk_container_add on the value, a
// container's "child" on the receiver), found by writing each settable
// property whose value is a widget with what the adoption guards refuse:
// the receiver itself, a container that holds the receiver, a widget in
// another container, and a window. The receivers are up to three kinds of
// the property's class, and, where the value may be the receiver, up to
// three containers among them. A property misbehaves where a write, or the
// next look at the receiver (its toplevel shown, the main loop's turns),
// crashes or hangs while the same writes of fresh widgets do not; each such
// property meets the refusal of a cycle, whatever the form of the write.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Arguments.hpp"
#include "Batches.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

bool isWidgetType(GType type) { return type != G_TYPE_NONE && g_type_is_a(type, GTK_TYPE_WIDGET); }

struct WidgetProperty {
  Site site;
  std::string property;
  GType valueType = G_TYPE_NONE;
  std::vector<GType> receivers;
};

// What the property is given.
enum class Given {
  Itself,    // the receiver
  Holder,    // a container holding the receiver
  Placed,    // a widget of the value's kind in another container
  Toplevel,  // a window
  Fresh,     // a widget of the value's kind in no container: the control
};

constexpr Given refused[] = {Given::Itself, Given::Holder, Given::Placed, Given::Toplevel};

const char* nameOf(Given given) {
  switch (given) {
    case Given::Itself: return "itself";
    case Given::Holder: return "a holder of it";
    case Given::Placed: return "a widget in another container";
    case Given::Toplevel: return "a window";
    case Given::Fresh: return "a fresh widget";
  }
  return "";
}

// The receivers a write is tried on: kinds of the class, and where the value
// may be the receiver, containers of the value's kind that are no window.
std::vector<GType> receiversOf(GType owner, GType valueType) {
  std::vector<GType> receivers = instancesOf(owner, 3);
  if (valueType != owner && g_type_is_a(valueType, owner)) {
    std::size_t added = 0;
    for (GType candidate : instancesOf(valueType, 12)) {
      if (added == 3 || g_type_is_a(candidate, GTK_TYPE_WINDOW) || !g_type_is_a(candidate, GTK_TYPE_CONTAINER)) continue;
      if (std::find(receivers.begin(), receivers.end(), candidate) != receivers.end()) continue;
      receivers.push_back(candidate);
      ++added;
    }
  }
  return receivers;
}

std::vector<WidgetProperty> widgetProperties() {
  std::vector<WidgetProperty> found;
  forEachProperty([&](GIBaseInfo* info, GIPropertyInfo* property) {
    GITypeInfo* type = g_property_info_get_type(property);
    if (settableAfterConstruction(property) && g_type_info_get_tag(type) == GI_TYPE_TAG_INTERFACE) {
      GIBaseInfo* iface = g_type_info_get_interface(type);
      const GType owner = typeOf(info);
      const GType valueType = typeOf(iface);
      const std::string name = g_base_info_get_name(property);
      if (isWidgetType(valueType)) {
        std::vector<GType> receivers = receiversOf(owner, valueType);
        if (!receivers.empty()) {
          found.push_back(WidgetProperty{{std::string(g_type_name(owner)) + ":" + name, "-"}, name, valueType,
                                         std::move(receivers)});
        }
      }
      g_base_info_unref(iface);
    }
    g_base_info_unref(type);
  });
  return found;
}

GtkWidget* freshWidget(GType type) {
  for (GType candidate : instancesOf(type, 6)) {
    if (!g_type_is_a(candidate, GTK_TYPE_WINDOW)) return GTK_WIDGET(makeInstance(candidate));
  }
  return nullptr;
}

// The value the write is given, or nullptr where it cannot be made.
GtkWidget* valueFor(Given given, GType valueType, GObject* receiver) {
  switch (given) {
    case Given::Itself: return g_type_is_a(G_OBJECT_TYPE(receiver), valueType) ? GTK_WIDGET(receiver) : nullptr;
    case Given::Holder:
      if (!GTK_IS_WIDGET(receiver) || GTK_IS_WINDOW(receiver)) return nullptr;
      return freshHolderOf(valueType, GTK_WIDGET(receiver));
    case Given::Placed: {
      GtkWidget* widget = freshWidget(valueType);
      if (widget == nullptr) return nullptr;
      gtk_container_add(GTK_CONTAINER(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)), widget);
      return widget;
    }
    case Given::Toplevel:
      return g_type_is_a(GTK_TYPE_WINDOW, valueType) ? GTK_WIDGET(makeInstance(GTK_TYPE_WINDOW)) : nullptr;
    case Given::Fresh: return freshWidget(valueType);
  }
  return nullptr;
}

// Looks at the receiver as a program next would: its toplevel shown and the
// main loop's turns.
void look(GObject* receiver) {
  if (!GTK_IS_WIDGET(receiver)) return;
  gtk_widget_show_all(gtk_widget_get_toplevel(GTK_WIDGET(receiver)));
  for (int round = 0; round < 100 && gtk_events_pending(); ++round) gtk_main_iteration();
}

// Writes the property on each receiver with each value refused (or, for the
// control, a fresh one), on fresh objects each time.
void attempt(const WidgetProperty& p, bool control) {
  armCriticals();
  for (GType type : p.receivers) {
    for (Given given : refused) {
      GObject* receiver = makeInstance(type);
      GtkWidget* value = valueFor(control ? Given::Fresh : given, p.valueType, receiver);
      if (value == nullptr) continue;
      note(std::string(g_type_name(type)) + ", " + nameOf(given));
      g_object_set(receiver, p.property.c_str(), value, nullptr);
      look(receiver);
    }
  }
}

// A cycle GTK loops on hangs at once.
constexpr unsigned secondsPerChild = 2;
constexpr std::size_t propertiesPerChild = 4;

TEST(Census, CycleGuardsEveryPropertyWrittenThroughAnOperationThatAdopts) {
  const std::vector<WidgetProperty> all =
      thisShard(widgetProperties(), [](const WidgetProperty& p) { return p.site.first; });
  Findings findings;
  findings.rule = "cycle";
  // A value the adoption guard refuses is refused before the cycle is.
  findings.insteadRules = {"adopt"};
  const auto outcomes =
      runBatched(all.size(), propertiesPerChild, [&](std::size_t i) { attempt(all[i], false); }, secondsPerChild);
  std::vector<Site> keys;
  for (const WidgetProperty& p : all) keys.push_back(p.site);
  std::vector<Suspect> suspects;
  const std::vector<std::size_t> suspected = fileBatched(findings, keys, outcomes, suspects);
  const auto controlled = runBatched(
      suspected.size(), propertiesPerChild, [&](std::size_t i) { attempt(all[suspected[i]], true); }, secondsPerChild);
  const auto anyway = settleAgainstControls(findings, suspects, asControls(controlled));
  std::size_t receivers = 0;
  for (const WidgetProperty& p : all) receivers += p.receivers.size();
  std::cout << "widget properties: " << all.size() << ", on " << receivers << " receivers\n";
  printSites("properties that misbehave with a fresh widget as well", anyway);
  expectAgreement(findings);
}

}  // namespace
