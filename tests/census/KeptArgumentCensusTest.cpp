// Which object arguments GTK keeps without a reference of its own: every
// object argument of a constructor or method, and every object property
// given at construction, is a fresh instance the census holds the only
// reference to. After the call the census drops it, while the receiver (the
// object a constructor made) lives on, and then uses the receiver: reads its
// getters and object properties, shows it, and releases it. A site counts
// where GTK answers with the argument after it was finalised, or the use
// crashes, hangs or meets a critical, while the same sequence with the
// argument kept alive to the end is clean.
#include <gtest/gtest.h>

#include <map>

#include "Arguments.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

// An object argument of an operation, or an object property given at
// construction.
struct KeptSite {
  const Operation* op = nullptr;  // nullptr for a property
  std::string argument;           // the argument's name, or the property's
  GType receiver = G_TYPE_NONE;   // the class of a method's receiver or a property's owner
  GType value = G_TYPE_NONE;      // the class of the instance given
  std::string site;               // the operation's symbol, or "CType:property"
};

bool isObjectType(GType type) { return type != G_TYPE_NONE && (G_TYPE_IS_OBJECT(type) || G_TYPE_IS_INTERFACE(type)); }

bool isConstructor(const Operation& op) { return (g_function_info_get_flags(op.info) & GI_FUNCTION_IS_CONSTRUCTOR) != 0; }

GType firstInstanceOf(GType type) {
  const auto made = instancesOf(type, 1);
  return made.empty() ? G_TYPE_NONE : made.front();
}

// An operation that finishes later, in a task GIO keeps its own references
// for; the census gives it no callback, and its end races the use.
bool finishesLater(const Operation& op) {
  const std::string& s = op.symbol;
  return s.size() > 6 && s.compare(s.size() - 6, 6, "_async") == 0;
}

// An operation that pops a menu up: whether it gets the pointer and keyboard
// on the shared display decides what GTK does next, so the same call is now
// clean and now not. The menu's shell is kept by its own test.
bool popsUp(const Operation& op) { return op.symbol.find("_popup") != std::string::npos; }

std::vector<KeptSite> allSites() {
  std::vector<KeptSite> found;
  for (const Operation& op : gtkOperations()) {
    if (waitsForAnswer(op) || finishesLater(op) || popsUp(op) || !(op.isMethod() || isConstructor(op))) continue;
    if (!isObjectType(op.ownerType())) continue;
    const GType receiver = op.isMethod() ? firstInstanceOf(op.ownerType()) : G_TYPE_NONE;
    if (op.isMethod() && receiver == G_TYPE_NONE) continue;
    if (!callable(op, {})) continue;
    for (const Slot& slot : slotsOf(op)) {
      if (g_arg_info_get_direction(slot.arg) != GI_DIRECTION_IN || !isObjectType(slot.objectType)) continue;
      const GType value = firstInstanceOf(slot.objectType);
      if (value != G_TYPE_NONE) found.push_back(KeptSite{&op, slot.name, receiver, value, op.symbol + ":" + slot.name});
    }
  }
  forEachProperty([&](GIBaseInfo* info, GIPropertyInfo* property) {
    const GParamFlags flags = g_property_info_get_flags(property);
    const GType owner = typeOf(info);
    const GType receiver = firstInstanceOf(owner);
    if ((flags & G_PARAM_WRITABLE) == 0 || receiver == G_TYPE_NONE) return;
    GITypeInfo* type = g_property_info_get_type(property);
    GType value = G_TYPE_NONE;
    if (g_type_info_get_tag(type) == GI_TYPE_TAG_INTERFACE) {
      GIBaseInfo* iface = g_type_info_get_interface(type);
      if (isObjectType(typeOf(iface))) value = firstInstanceOf(typeOf(iface));
      g_base_info_unref(iface);
    }
    g_base_info_unref(type);
    const std::string name = g_base_info_get_name(property);
    if (value != G_TYPE_NONE) {
      found.push_back(KeptSite{nullptr, name, receiver, value, std::string(g_type_name(owner)) + ":" + name});
    }
  });
  return found;
}

// What a receiver answers without arguments: its methods named get_...
// that take nothing, of its class, its ancestors and its interfaces.
std::vector<const Operation*> gettersOf(GType receiver) {
  std::vector<const Operation*> getters;
  for (const Operation& op : gtkOperations()) {
    const std::string name = g_base_info_get_name(op.info);
    if (!op.isMethod() || name.rfind("get_", 0) != 0 || g_callable_info_get_n_args(op.info) != 0) continue;
    if (isObjectType(op.ownerType()) && g_type_is_a(receiver, op.ownerType())) getters.push_back(&op);
  }
  return getters;
}

// Reads every getter and readable object property: "answered" when one
// gives `given`'s address after it was finalised.
bool answersWith(GObject* receiver, gpointer given) {
  bool answered = false;
  for (const Operation* getter : gettersOf(G_OBJECT_TYPE(receiver))) {
    Prepared none;
    GIArgument result{};
    invoke(*getter, receiver, none, result);
    answered = answered || (result.v_pointer == given && given != nullptr);
  }
  guint count = 0;
  GParamSpec** properties = g_object_class_list_properties(G_OBJECT_GET_CLASS(receiver), &count);
  for (guint i = 0; i < count; ++i) {
    GParamSpec* p = properties[i];
    if ((p->flags & G_PARAM_READABLE) == 0 || !G_TYPE_IS_OBJECT(p->value_type)) continue;
    GValue value = G_VALUE_INIT;
    g_value_init(&value, p->value_type);
    g_object_get_property(receiver, p->name, &value);
    answered = answered || (g_value_peek_pointer(&value) == given && given != nullptr);
    g_value_unset(&value);
  }
  g_free(properties);
  return answered;
}

// Shows a widget receiver in a window of its own, then releases the
// receiver, letting GTK run after each step.
void useAndRelease(GObject* receiver) {
  if (GTK_IS_WIDGET(receiver)) {
    GtkWidget* widget = GTK_WIDGET(receiver);
    if (!gtk_widget_is_toplevel(widget) && gtk_widget_get_parent(widget) == nullptr) {
      GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      gtk_container_add(GTK_CONTAINER(window), widget);
      widget = window;
    }
    gtk_widget_show_all(widget);
    while (gtk_events_pending()) gtk_main_iteration();
    gtk_widget_destroy(widget);
  }
  while (gtk_events_pending()) gtk_main_iteration();
  g_object_unref(receiver);
  while (gtk_events_pending()) gtk_main_iteration();
}

void noteFinalised(gpointer finalised, GObject*) { *static_cast<bool*>(finalised) = true; }

std::string attempt(const KeptSite& site, bool keep) {
  GObject* given = makeInstance(site.value);
  GObject* receiver = nullptr;
  if (site.op == nullptr) {
    const char* name = site.argument.c_str();
    auto* type = static_cast<GObjectClass*>(g_type_class_ref(site.receiver));
    GValue value = G_VALUE_INIT;
    g_value_init(&value, g_object_class_find_property(type, name)->value_type);
    g_value_set_object(&value, given);
    receiver = g_object_new_with_properties(site.receiver, 1, &name, &value);
    g_value_unset(&value);
    if (G_IS_INITIALLY_UNOWNED(receiver)) g_object_ref_sink(receiver);
  } else {
    if (site.op->isMethod()) receiver = makeInstance(site.receiver);
    Prepared prepared = prepare(*site.op, pointerFor(site.argument, given));
    GIArgument result{};
    invoke(*site.op, receiver, prepared, result);
    if (!site.op->isMethod()) {
      receiver = static_cast<GObject*>(result.v_pointer);
      if (receiver == nullptr || !G_IS_OBJECT(receiver)) return "no receiver";
      if (g_callable_info_get_caller_owns(site.op->info) == GI_TRANSFER_NOTHING || G_IS_INITIALLY_UNOWNED(receiver)) {
        g_object_ref_sink(receiver);
      }
    }
  }
  while (gtk_events_pending()) gtk_main_iteration();
  bool finalised = false;
  if (!keep) {
    g_object_weak_ref(given, noteFinalised, &finalised);
    g_object_unref(given);
  }
  armCriticals();
  const bool answered = answersWith(receiver, finalised ? given : nullptr);
  useAndRelease(receiver);
  if (answered) return "answered with the finalised argument";
  return finalised ? "finalised" : "kept";
}

// A call that loops uses all of its processor time, and most of the
// census's went on such calls: a call that returns uses a third of this at
// most (0.25 s with GTK's start, measured on a busy machine).
constexpr unsigned secondsPerCall = 6;
constexpr std::chrono::milliseconds loopingTime(750);

std::vector<Outcome> run(std::size_t count, const Call& call) {
  return runEach(count, call, secondsPerCall, Confirm::Alone, loopingTime);
}

void census(const std::vector<KeptSite>& all) {
  const auto dropped = run(all.size(), [&](std::size_t i) { return attempt(all[i], false); });
  Findings findings;
  findings.rule = "keep-alive";
  // A selection of a row the list does not hold is refused as a stranger's.
  findings.insteadRules = {"member"};
  std::vector<const KeptSite*> controls;
  std::vector<Suspect> suspects;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Site site{all[i].op ? all[i].op->symbol : all[i].site, all[i].op ? all[i].argument : "-"};
    const Outcome& o = dropped[i];
    findings.covered.insert(site);
    if (o.ending == Outcome::Ending::NoDisplay || o.report == "kept" || o.report == "no receiver") continue;
    if (o.misbehaved() || o.report.rfind("answered", 0) == 0) {
      findings.troubled.insert(site);
      controls.push_back(&all[i]);
      suspects.push_back(Suspect{site, o.finished() && o.criticals.empty() ? o.report : o.describe()});
    }
  }
  // The same use with the argument alive must be clean: what misbehaves
  // then is not the argument's.
  // A control is clean when it finished without a critical.
  std::vector<Outcome> kept = run(controls.size(), [&](std::size_t i) { return attempt(*controls[i], true); });
  for (Outcome& o : kept) o.report = o.criticals.empty() ? "returned" : "critical: " + o.criticals.front();
  const auto anyway = settleAgainstControls(findings, suspects, kept);
  std::cout << "object arguments: " << all.size() << "\n";
  printSites("sites that misbehave with the argument kept alive as well", anyway);
  expectAgreement(findings);
}

TEST(Census, KeepAliveGuardsEveryObjectArgumentGtkKeepsWithoutAReference) {
  census(thisShard(allSites(), [](const KeptSite& site) { return site.op != nullptr ? site.op->symbol : site.site; }));
}

}  // namespace
