// Which operations GTK crashes in on a widget it has destroyed: every method
// of a widget class or interface and every property a program may set on
// one, on a widget of a class made without arguments after
// gtk_widget_destroy, and every method of GTK's accessibles on the
// accessible of such a widget. A site counts where the destroyed receiver
// crashes, hangs or aborts while the same call on a fresh one returns;
// criticals do not count (GTK warns of much on a destroyed widget and goes
// on). The sites are split into shards that run side by side.
#include <gtest/gtest.h>

#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <functional>
#include <map>

#include "Arguments.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

// A method, or a property set to a value of its type.
struct DestroyedSite {
  const Operation* op = nullptr;  // nullptr for a property
  std::string property;
  GType widget = G_TYPE_NONE;  // the receiver's class, or the class whose accessible is the receiver
  bool accessible = false;     // the receiver is the widget's accessible
  std::string site;            // the operation's symbol, or "CType:property"
};

constexpr std::size_t widgetShards = 8;

bool isWidget(GType type) { return g_type_is_a(type, GTK_TYPE_WIDGET); }

// The widget classes made without arguments a receiver of `owner` is
// tried on: the class itself or its nearest subclass, and for an interface
// a few of the widgets that implement it (GTK's implementations differ);
// every widget is buildable alike.
std::vector<GType> widgetsOf(GType owner) {
  std::vector<GType> widgets;
  const std::size_t most = G_TYPE_IS_INTERFACE(owner) && owner != GTK_TYPE_BUILDABLE ? 3 : 1;
  for (GType candidate : instancesOf(owner, 16)) {
    if (isWidget(candidate) && widgets.size() < most) widgets.push_back(candidate);
  }
  return widgets;
}

bool callableOn(const Operation& op) { return !waitsForAnswer(op) && op.isMethod() && callable(op, {}); }

std::vector<DestroyedSite> widgetSites() {
  std::vector<DestroyedSite> found;
  for (const Operation& op : gtkOperations()) {
    const GType owner = op.ownerType();
    if (owner == G_TYPE_NONE || !(G_TYPE_IS_OBJECT(owner) || G_TYPE_IS_INTERFACE(owner))) continue;
    const std::vector<GType> widgets = widgetsOf(owner);
    if (widgets.empty() || !callableOn(op)) continue;
    for (GType widget : widgets) found.push_back(DestroyedSite{&op, "", widget, false, op.symbol});
  }
  forEachProperty([&](GIBaseInfo* info, GIPropertyInfo* property) {
    const GType owner = typeOf(info);
    if (!settableAfterConstruction(property)) return;
    const std::string name = g_base_info_get_name(property);
    for (GType widget : widgetsOf(owner)) {
      found.push_back(DestroyedSite{nullptr, name, widget, false, std::string(g_type_name(owner)) + ":" + name});
    }
  });
  return found;
}

// The class of each widget class's accessible, asked of GTK in children, in
// the catalogue's order (a type's number is an address: no order to keep).
std::vector<std::pair<GType, GType>> accessibleClasses() {
  std::vector<GType> widgets;
  for (GType type : catalogue().constructible) {
    if (isWidget(type)) widgets.push_back(type);
  }
  const auto outcomes = runEach(widgets.size(), [&](std::size_t i) {
    GObject* widget = makeInstance(widgets[i]);
    return std::string(G_OBJECT_TYPE_NAME(gtk_widget_get_accessible(GTK_WIDGET(widget))));
  });
  std::vector<std::pair<GType, GType>> classes;
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const GType accessible = outcomes[i].finished() ? g_type_from_name(outcomes[i].report.c_str()) : G_TYPE_INVALID;
    if (accessible != G_TYPE_INVALID) classes.emplace_back(widgets[i], accessible);
  }
  return classes;
}

std::vector<DestroyedSite> accessibleSites() {
  const std::vector<std::pair<GType, GType>> classes = accessibleClasses();
  std::vector<DestroyedSite> found;
  for (const Operation& op : gtkOperations()) {
    const GType owner = op.ownerType();
    if (owner == G_TYPE_NONE || !(G_TYPE_IS_OBJECT(owner) || G_TYPE_IS_INTERFACE(owner)) || isWidget(owner)) continue;
    if (!callableOn(op)) continue;
    const auto of = std::find_if(classes.begin(), classes.end(),
                                 [owner](const auto& entry) { return g_type_is_a(entry.second, owner); });
    if (of != classes.end()) found.push_back(DestroyedSite{&op, "", of->first, true, op.symbol});
  }
  return found;
}

// A tree view with a column and a row, so that its accessible has a cell.
void furnish(GtkWidget* widget) {
  if (!GTK_IS_TREE_VIEW(widget)) return;
  GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
  gtk_list_store_insert_with_values(store, nullptr, -1, 0, "row", -1);
  gtk_tree_view_set_model(GTK_TREE_VIEW(widget), GTK_TREE_MODEL(store));
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(widget), -1, "column", gtk_cell_renderer_text_new(), "text",
                                              0, nullptr);
}

// The first cell among the accessible's children, or nullptr.
GObject* firstCell(AtkObject* accessible) {
  const int count = atk_object_get_n_accessible_children(accessible);
  for (int i = 0; i < count; ++i) {
    AtkObject* child = atk_object_ref_accessible_child(accessible, i);
    if (GTK_IS_CELL_ACCESSIBLE(child)) return G_OBJECT(child);
    if (child != nullptr) g_object_unref(child);
  }
  return nullptr;
}

// A value for a property: a fresh instance of an object type, a short text,
// the other truth value, and the default of any other type.
bool valueFor(GParamSpec* spec, GValue* value) {
  g_value_init(value, spec->value_type);
  if (G_TYPE_IS_OBJECT(spec->value_type) || G_TYPE_IS_INTERFACE(spec->value_type)) {
    const auto made = instancesOf(spec->value_type, 1);
    if (made.empty()) return false;
    g_value_take_object(value, makeInstance(made.front()));
  } else if (spec->value_type == G_TYPE_STRING) {
    g_value_set_string(value, "x");
  } else if (spec->value_type == G_TYPE_BOOLEAN) {
    g_param_value_set_default(spec, value);
    g_value_set_boolean(value, !g_value_get_boolean(value));
  } else {
    g_param_value_set_default(spec, value);
  }
  return true;
}

std::string attempt(const DestroyedSite& site, bool destroyed) {
  GtkWidget* widget = GTK_WIDGET(makeInstance(site.widget));
  furnish(widget);
  GObject* receiver = G_OBJECT(widget);
  GObject* cell = nullptr;
  if (site.accessible) {
    receiver = G_OBJECT(g_object_ref(gtk_widget_get_accessible(widget)));
    cell = firstCell(ATK_OBJECT(receiver));
  }
  if (destroyed) gtk_widget_destroy(widget);
  if (site.op == nullptr) {
    GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(receiver), site.property.c_str());
    GValue value = G_VALUE_INIT;
    if (!valueFor(spec, &value)) return "no value";
    armCriticals();
    g_object_set_property(receiver, site.property.c_str(), &value);
    while (gtk_events_pending()) gtk_main_iteration();
    return "returned";
  }
  // A cell argument is the receiver's own cell.
  const Supply ownCell = [cell](const Slot& slot, bool) -> std::optional<GIArgument> {
    if (cell == nullptr || !g_type_is_a(GTK_TYPE_CELL_ACCESSIBLE, slot.objectType)) return std::nullopt;
    GIArgument value{};
    value.v_pointer = cell;
    return value;
  };
  return callCounted(*site.op, receiver, ownCell);
}

void census(const std::vector<DestroyedSite>& all) {
  const auto onDestroyed = runEach(all.size(), [&](std::size_t i) { return attempt(all[i], true); });
  Findings findings;
  findings.rule = "destroyed";
  findings.byOperation = true;
  std::vector<const DestroyedSite*> controls;
  std::vector<Suspect> suspects;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Site site{all[i].site, "-"};
    const Outcome& o = onDestroyed[i];
    findings.covered.insert(site);
    if (o.misbehaved()) findings.troubled.insert(site);
    if (!o.finished() && o.ending != Outcome::Ending::NoDisplay) {
      controls.push_back(&all[i]);
      suspects.push_back(Suspect{site, std::string("on ") + g_type_name(all[i].widget) + ": " + o.describe()});
    }
  }
  // A call that crashes on a fresh receiver too is not the destruction's.
  const auto fresh = runEach(controls.size(), [&](std::size_t i) { return attempt(*controls[i], false); });
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    if (fresh[i].misbehaved()) findings.troubled.insert(suspects[i].site);
  }
  const auto anyway = settleAgainstControls(findings, suspects, fresh);
  // The classes each site crashes on, whose wrappers are to watch.
  std::map<Site, std::string> classes;
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    if (findings.misbehaving.count(suspects[i].site) == 0 || !fresh[i].finished()) continue;
    std::string& list = classes[suspects[i].site];
    list += (list.empty() ? "" : " ") + std::string(g_type_name(controls[i]->widget));
  }
  std::cout << "sites on destroyed receivers: " << all.size() << "\n";
  printSites("sites found, with the classes they crash on", classes);
  printSites("sites that misbehave on a fresh receiver as well", anyway);
  expectAgreement(findings);
}

// The sites of one shard: all receivers of a site fall in the same one, so
// that each shard judges its sites whole.
std::vector<DestroyedSite> shard(std::size_t index) {
  std::vector<DestroyedSite> part;
  for (const DestroyedSite& site : widgetSites()) {
    if (std::hash<std::string>()(site.site) % widgetShards == index) part.push_back(site);
  }
  return part;
}

class DestroyedCensus : public ::testing::TestWithParam<std::size_t> {};

TEST_P(DestroyedCensus, DestroyedGuardsEveryWidgetOperationGtkCrashesInOnADestroyedWidget) { census(shard(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Shard, DestroyedCensus, ::testing::Range<std::size_t>(0, widgetShards));

TEST(Census, DestroyedGuardsEveryAccessibleOperationGtkCrashesInOnADestroyedWidget) { census(accessibleSites()); }

}  // namespace
