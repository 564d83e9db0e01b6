// Which operations GTK crashes in on a widget it has destroyed: every method
// of a widget class or interface and every property a program may set on
// one, on a widget of a class made without arguments (or, where GTK makes
// none so, by a constructor given stand-in arguments) after
// gtk_widget_destroy, and every method of GTK's accessibles on the
// accessible of such a widget. A site counts where the destroyed receiver
// crashes, hangs or aborts while the same call on a fresh one returns;
// criticals do not count (GTK warns of much on a destroyed widget and goes
// on). Each call is made with each value of its truth values and
// enumerations in turn (a setter given the value the widget has returns
// early); a dialog's run is answered by a click on its button, which ends
// the run of a fresh dialog, so a run that does not end is the
// destruction's; and an object result is held
// against the widgets the receiver held, so that a result GTK freed with
// the receiver (which the binding would read to wrap it) counts as a crash.
// The sites are split into shards that run side by side.
#include <gtest/gtest.h>

#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <utility>

#include "Arguments.hpp"
#include "Batches.hpp"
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
  // The widgets the receiver holds are held by the census too, and the
  // object the call returns must be held by more than the census.
  bool resultHeld = false;
};

constexpr std::size_t widgetShards = 8;

bool isWidget(GType type) { return g_type_is_a(type, GTK_TYPE_WIDGET); }

bool isConstructor(const Operation& op) { return (g_function_info_get_flags(op.info) & GI_FUNCTION_IS_CONSTRUCTOR) != 0; }

bool skippedForEnvironment(GType type) {
  const std::string entry = std::string(g_type_name(type)) + ": needs a real environment";
  const auto& skipped = catalogue().skipped;
  return std::find(skipped.begin(), skipped.end(), entry) != skipped.end();
}

// The widget classes GTK does not make without arguments, each with the
// first of its constructors that makes one cleanly from stand-in arguments
// (asked of GTK in children).
const std::map<GType, const Operation*>& constructedWidgets() {
  static const std::map<GType, const Operation*> made = [] {
    const auto& plain = catalogue().constructible;
    std::vector<const Operation*> candidates;
    for (const Operation& op : gtkOperations()) {
      const GType owner = op.ownerType();
      if (op.owner == nullptr || !isConstructor(op) || owner == G_TYPE_NONE || !isWidget(owner) ||
          G_TYPE_IS_ABSTRACT(owner) || skippedForEnvironment(owner) ||
          std::find(plain.begin(), plain.end(), owner) != plain.end() || !callable(op, {})) {
        continue;
      }
      candidates.push_back(&op);
    }
    const auto outcomes = runEach(candidates.size(), [&](std::size_t i) {
      Prepared prepared = prepare(*candidates[i], {});
      GIArgument result{};
      armCriticals();
      invoke(*candidates[i], nullptr, prepared, result);
      return std::string(result.v_pointer != nullptr ? "made" : "none");
    });
    std::map<GType, const Operation*> chosen;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (!outcomes[i].misbehaved() && outcomes[i].report == "made") chosen.emplace(candidates[i]->ownerType(), candidates[i]);
    }
    return chosen;
  }();
  return made;
}

// In a child: a widget of `type`, owned by the caller, made without
// arguments or by its constructor.
GtkWidget* makeWidget(GType type) {
  const auto constructed = constructedWidgets().find(type);
  if (constructed == constructedWidgets().end()) return GTK_WIDGET(makeInstance(type));
  Prepared prepared = prepare(*constructed->second, {});
  GIArgument result{};
  invoke(*constructed->second, nullptr, prepared, result);
  return GTK_WIDGET(g_object_ref_sink(result.v_pointer));
}

// The widget classes a receiver of `owner` is tried on: the class itself or
// its nearest subclass, and for an interface a few of the widgets that
// implement it (GTK's implementations differ); every widget is buildable
// alike. Classes made without arguments come first, then those made by a
// constructor.
std::vector<GType> widgetsOf(GType owner) {
  std::vector<GType> widgets;
  const std::size_t most = G_TYPE_IS_INTERFACE(owner) && owner != GTK_TYPE_BUILDABLE ? 3 : 1;
  if (constructedWidgets().count(owner) != 0) widgets.push_back(owner);
  for (GType candidate : instancesOf(owner, 16)) {
    if (isWidget(candidate) && widgets.size() < most) widgets.push_back(candidate);
  }
  for (const auto& [type, constructor] : constructedWidgets()) {
    if (g_type_is_a(type, owner) && widgets.size() < most && std::find(widgets.begin(), widgets.end(), type) == widgets.end()) {
      widgets.push_back(type);
    }
  }
  return widgets;
}

// A dialog's run, which a response ends.
bool isDialogRun(const Operation& op) { return op.symbol == "gtk_dialog_run"; }

bool callableOn(const Operation& op) {
  return (!waitsForAnswer(op) || isDialogRun(op)) && op.isMethod() && callable(op, {});
}

// An object result the receiver may hold without a reference the caller
// gets: the binding takes one of its own, reading the object.
bool returnsHeldObject(const Operation& op) {
  GITypeInfo* result = g_callable_info_get_return_type(op.info);
  bool object = false;
  if (g_type_info_get_tag(result) == GI_TYPE_TAG_INTERFACE) {
    GIBaseInfo* iface = g_type_info_get_interface(result);
    object = g_base_info_get_type(iface) == GI_INFO_TYPE_OBJECT || g_base_info_get_type(iface) == GI_INFO_TYPE_INTERFACE;
    g_base_info_unref(iface);
  }
  g_base_info_unref(result);
  return object && g_callable_info_get_caller_owns(op.info) == GI_TRANSFER_NOTHING;
}

std::vector<DestroyedSite> widgetSites() {
  std::vector<DestroyedSite> found;
  for (const Operation& op : gtkOperations()) {
    const GType owner = op.ownerType();
    if (owner == G_TYPE_NONE || !(G_TYPE_IS_OBJECT(owner) || G_TYPE_IS_INTERFACE(owner))) continue;
    const std::vector<GType> widgets = widgetsOf(owner);
    if (widgets.empty() || !callableOn(op)) continue;
    for (GType widget : widgets) {
      found.push_back(DestroyedSite{&op, "", widget, false, op.symbol});
      if (returnsHeldObject(op)) found.push_back(DestroyedSite{&op, "", widget, false, op.symbol, true});
    }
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

// Whether a value of an enumeration stands for no state of its own.
bool placeholderValue(const char* nick) {
  return std::strcmp(nick, "invalid") == 0 || std::strcmp(nick, "private") == 0;
}

// The values a property is set to in turn: a fresh instance of an object
// type, a short text, the other truth value and then its default, each
// value of an enumeration, and the default of any other type.
std::vector<GValue> valuesFor(GParamSpec* spec) {
  std::vector<GValue> values;
  auto next = [&]() -> GValue& {
    GValue& value = values.emplace_back();
    value = G_VALUE_INIT;
    g_value_init(&value, spec->value_type);
    return value;
  };
  if (G_TYPE_IS_OBJECT(spec->value_type) || G_TYPE_IS_INTERFACE(spec->value_type)) {
    const auto made = instancesOf(spec->value_type, 1);
    if (!made.empty()) g_value_take_object(&next(), makeInstance(made.front()));
  } else if (spec->value_type == G_TYPE_STRING) {
    g_value_set_string(&next(), "x");
  } else if (spec->value_type == G_TYPE_BOOLEAN) {
    const gboolean initial = G_PARAM_SPEC_BOOLEAN(spec)->default_value;
    g_value_set_boolean(&next(), !initial);
    g_value_set_boolean(&next(), initial);
  } else if (G_IS_PARAM_SPEC_ENUM(spec)) {
    const GEnumClass* values = G_PARAM_SPEC_ENUM(spec)->enum_class;
    for (guint i = 0; i < values->n_values; ++i) {
      if (!placeholderValue(values->values[i].value_nick)) g_value_set_enum(&next(), values->values[i].value);
    }
  } else {
    g_param_value_set_default(spec, &next());
  }
  return values;
}

// The calls of an operation: with the census's arguments, then once for
// each other value of each truth value (true) and enumeration argument.
std::vector<Supply> valueVariants(const Operation& op) {
  std::vector<Supply> variants{Supply{}};
  for (const Slot& slot : slotsOf(op)) {
    if (slot.described || g_arg_info_get_direction(slot.arg) != GI_DIRECTION_IN) continue;
    const GITypeTag tag = g_type_info_get_tag(slot.type);
    std::vector<gint64> others;
    GITypeTag storage = GI_TYPE_TAG_INT32;
    if (tag == GI_TYPE_TAG_BOOLEAN) others.push_back(TRUE);
    if (tag == GI_TYPE_TAG_INTERFACE) {
      GIBaseInfo* iface = g_type_info_get_interface(slot.type);
      if (g_base_info_get_type(iface) == GI_INFO_TYPE_ENUM) {
        auto* enumeration = reinterpret_cast<GIEnumInfo*>(iface);
        storage = g_enum_info_get_storage_type(enumeration);
        bool first = true;  // the census's own argument
        for (int i = 0; i < g_enum_info_get_n_values(enumeration); ++i) {
          GIValueInfo* value = g_enum_info_get_value(enumeration, i);
          if (!placeholderValue(g_base_info_get_name(value)) && !std::exchange(first, false)) {
            others.push_back(g_value_info_get_value(value));
          }
          g_base_info_unref(value);
        }
      }
      g_base_info_unref(iface);
    }
    for (const gint64 other : others) {
      variants.push_back([name = slot.name, other, storage](const Slot& s, bool) -> std::optional<GIArgument> {
        if (s.name != name) return std::nullopt;
        GIArgument value{};
        if (storage == GI_TYPE_TAG_UINT32) {
          value.v_uint32 = static_cast<guint32>(other);
        } else {
          value.v_int32 = static_cast<gint32>(other);
        }
        return value;
      });
    }
  }
  return variants;
}

// Every widget a widget holds, its inner ones among them.
void collectHeld(GtkWidget* widget, std::vector<GObject*>& held) {
  held.push_back(G_OBJECT(g_object_ref(widget)));
  if (!GTK_IS_CONTAINER(widget)) return;
  gtk_container_forall(GTK_CONTAINER(widget),
                       [](GtkWidget* child, gpointer list) { collectHeld(child, *static_cast<std::vector<GObject*>*>(list)); },
                       &held);
}

// A dialog's run ends when its user answers: here by clicking the dialog's
// button soon after the run starts, where the dialog still shows one.
void answerSoon(GObject* dialog) {
  gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", GTK_RESPONSE_OK);
  g_timeout_add(
      200,
      [](gpointer d) {
        if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(d), GTK_RESPONSE_OK)) {
          gtk_button_clicked(GTK_BUTTON(button));
        }
        return G_SOURCE_REMOVE;
      },
      dialog);
}

std::string attempt(const DestroyedSite& site, bool destroyed) {
  GtkWidget* widget = makeWidget(site.widget);
  furnish(widget);
  GObject* receiver = G_OBJECT(widget);
  GObject* cell = nullptr;
  if (site.accessible) {
    receiver = G_OBJECT(g_object_ref(gtk_widget_get_accessible(widget)));
    cell = firstCell(ATK_OBJECT(receiver));
  }
  if (site.op != nullptr && isDialogRun(*site.op)) answerSoon(receiver);
  std::vector<GObject*> held;
  if (site.resultHeld) collectHeld(widget, held);
  if (destroyed) gtk_widget_destroy(widget);
  if (site.op == nullptr) {
    GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(receiver), site.property.c_str());
    std::vector<GValue> values = valuesFor(spec);
    if (values.empty()) return "no value";
    armCriticals();
    for (GValue& value : values) {
      g_object_set_property(receiver, site.property.c_str(), &value);
      while (gtk_events_pending()) gtk_main_iteration();
    }
    return "returned";
  }
  // A cell argument is the receiver's own cell.
  const auto withOwnCell = [cell](const Supply& supply) -> Supply {
    return [cell, supply](const Slot& slot, bool making) -> std::optional<GIArgument> {
      if (supply) {
        if (auto given = supply(slot, making)) return given;
      }
      if (cell == nullptr || !g_type_is_a(GTK_TYPE_CELL_ACCESSIBLE, slot.objectType)) return std::nullopt;
      GIArgument value{};
      value.v_pointer = cell;
      return value;
    };
  };
  if (site.resultHeld) {
    Prepared prepared = prepare(*site.op, withOwnCell({}));
    GIArgument result{};
    armCriticals();
    invoke(*site.op, receiver, prepared, result);
    auto* object = static_cast<GObject*>(result.v_pointer);
    // Held by the census alone, the object would have been freed.
    if (std::find(held.begin(), held.end(), object) != held.end() && object->ref_count == 1) {
      std::cerr << "the call returns a widget GTK has let go of\n";
      std::abort();
    }
    return "returned";
  }
  for (const Supply& variant : valueVariants(*site.op)) callCounted(*site.op, receiver, withOwnCell(variant));
  return "returned";
}

// A call costs far less than starting GTK for it: several run in a child,
// and one that misbehaves there is judged alone (runEachBatched).
constexpr std::size_t callsPerChild = 8;
// A call that loops uses all of its processor time, and most of a shard's
// went on such calls: one that returns uses a sixth of this at most (0.12 s
// with GTK's start, measured on a busy machine).
constexpr unsigned secondsPerCall = 6;
constexpr std::chrono::milliseconds loopingTime(750);

std::vector<Outcome> runBatches(std::size_t count, const Call& call) {
  return runEachBatched(count, callsPerChild, call, secondsPerCall, loopingTime);
}

void census(const std::vector<DestroyedSite>& all) {
  const auto onDestroyed = runBatches(all.size(), [&](std::size_t i) { return attempt(all[i], true); });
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
  const auto fresh = runBatches(controls.size(), [&](std::size_t i) { return attempt(*controls[i], false); });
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
  std::cout << "sites on destroyed receivers: " << all.size() << "; classes made by a constructor:";
  for (const auto& [type, constructor] : constructedWidgets()) std::cout << " " << constructor->symbol;
  std::cout << "\n";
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
