// Which setters GTK cannot give the receiver itself, or what stands around
// it: every method and settable property with an object argument of a type
// the receiver is (its own kind, or one of its ancestors), or, for a widget
// receiver, of a widget type that may hold it, on up to three kinds of
// receiver. Each is called with the receiver itself; with a container that
// holds the receiver; with a widget the receiver holds; and with another of
// the receiver's kind that the same setter was first given the receiver
// (the two then each other's). A receiver that is no widget but a part of
// one (a tree view's column: what GTK finds by asking which getter of a part
// answers the widget that took it) is given a container that holds its
// widget. A widget receiver is given, where the argument may be a part of
// it, a fresh part whose own widget (set by the part's setters of a widget)
// holds the receiver. GTK misbehaves where the call, or the next look at the
// receiver (its toplevel, its drawing, a style read), crashes or hangs while
// the same call with a fresh argument does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "Arguments.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

bool isWidgetType(GType type) { return type != G_TYPE_NONE && g_type_is_a(type, GTK_TYPE_WIDGET); }

// One object argument of an operation, or a property whose value is an
// object.
struct CycleSite {
  Site site;
  const Operation* op = nullptr;  // nullptr for a property
  std::string property;
  GType owner = G_TYPE_NONE;
  GType argumentType = G_TYPE_NONE;
};

// What the argument is.
enum class Given {
  Itself,   // the receiver
  Holder,   // a container holding the receiver
  Member,   // a widget the receiver holds
  Mutual,   // another of the receiver's kind, given the receiver first
  OwnerHolder,  // a container holding the widget the receiver is a part of
  PartHolding,  // a part of the receiver's kind whose own widget holds the receiver
  Control,  // a fresh object of the argument's type
};

struct Attempt {
  const CycleSite* site;
  GType receiver;
  Given given;
  GType part = G_TYPE_NONE;  // the part made, for a part holding the receiver and its control
};

// A widget type some instances of which hold other widgets.
bool mayHold(GType type) {
  return isWidgetType(type) && (g_type_is_a(type, GTK_TYPE_CONTAINER) || g_type_is_a(GTK_TYPE_CONTAINER, type));
}

// A class whose instances are parts of a widget: a widget's method takes
// one (`attach`, its argument `argument`) and a getter of the part then
// answers that widget (`owner`).
struct Part {
  GType type = G_TYPE_NONE;
  GType widget = G_TYPE_NONE;
  const Operation* attach = nullptr;
  std::string argument;
  const Operation* owner = nullptr;
};

// The getters of `type` and its ancestors of the Gtk namespace that take
// nothing and answer a widget.
std::vector<const Operation*> widgetGetters(GType type) {
  std::vector<const Operation*> found;
  for (const Operation& op : gtkOperations()) {
    if (!op.isMethod() || op.ownerType() == G_TYPE_NONE || !g_type_is_a(type, op.ownerType())) continue;
    if (g_callable_info_get_n_args(op.info) != 0) continue;
    GITypeInfo* result = g_callable_info_get_return_type(op.info);
    if (g_type_info_get_tag(result) == GI_TYPE_TAG_INTERFACE) {
      GIBaseInfo* iface = g_type_info_get_interface(result);
      if (isWidgetType(typeOf(iface))) found.push_back(&op);
      g_base_info_unref(iface);
    }
    g_base_info_unref(result);
  }
  return found;
}

// Asks GTK: every widget method with an argument of a class that is no
// widget but has getters of a widget is called on a fresh widget with a
// fresh instance; the getters that then answer the widget are the part's.
std::vector<Part> probeParts() {
  std::vector<Part> tried;
  for (const Operation& op : gtkOperations()) {
    const GType owner = op.ownerType();
    if (!op.isMethod() || !isWidgetType(owner) || waitsForAnswer(op)) continue;
    const std::vector<GType> widgets = instancesOf(owner, 1);
    if (widgets.empty()) continue;
    for (const Slot& slot : slotsOf(op)) {
      if (slot.objectType == G_TYPE_NONE || isWidgetType(slot.objectType)) continue;
      if (g_arg_info_get_direction(slot.arg) != GI_DIRECTION_IN || !callable(op, {})) continue;
      const std::vector<GType> made = instancesOf(slot.objectType, 1);
      if (!made.empty() && !widgetGetters(made.front()).empty()) {
        tried.push_back(Part{made.front(), widgets.front(), &op, slot.name, nullptr});
      }
    }
  }
  const auto outcomes = runEach(tried.size(), [&](std::size_t i) {
    const Part& part = tried[i];
    GObject* instance = makeInstance(part.type);
    GObject* widget = makeInstance(part.widget);
    Prepared prepared = prepare(*part.attach, pointerFor(part.argument, instance));
    GIArgument result{};
    invoke(*part.attach, widget, prepared, result);
    std::string answering;
    for (const Operation* getter : widgetGetters(part.type)) {
      Prepared none = prepare(*getter, {});
      GIArgument answer{};
      if (invoke(*getter, instance, none, answer) && answer.v_pointer == widget) answering = getter->symbol;
    }
    return answering;
  });
  std::vector<Part> owned;
  for (std::size_t i = 0; i < tried.size(); ++i) {
    if (!outcomes[i].finished() || outcomes[i].report.empty()) continue;
    const bool known = std::any_of(owned.begin(), owned.end(), [&](const Part& p) { return p.type == tried[i].type; });
    for (const Operation* getter : widgetGetters(tried[i].type)) {
      if (known || getter->symbol != outcomes[i].report) continue;
      Part part = tried[i];
      part.owner = getter;
      owned.push_back(part);
    }
  }
  return owned;
}

// A line a part: its class, its widget's class, the method and argument
// that attach it, and its getter of the widget.
void writeParts(const std::vector<Part>& found, const std::string& path) {
  const std::string written = path + ".part";
  {
    std::ofstream file(written);
    for (const Part& part : found) {
      file << g_type_name(part.type) << " " << g_type_name(part.widget) << " " << part.attach->symbol << " "
           << part.argument << " " << part.owner->symbol << "\n";
    }
  }
  std::rename(written.c_str(), path.c_str());
}

std::optional<std::vector<Part>> readParts(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::map<std::string, const Operation*> bySymbol;
  for (const Operation& op : gtkOperations()) bySymbol[op.symbol] = &op;
  std::vector<Part> read;
  std::string type, widget, attach, argument, owner;
  while (file >> type >> widget >> attach >> argument >> owner) {
    const GType partType = g_type_from_name(type.c_str());
    const GType widgetType = g_type_from_name(widget.c_str());
    if (partType == 0 || widgetType == 0 || bySymbol.count(attach) == 0 || bySymbol.count(owner) == 0) return std::nullopt;
    read.push_back(Part{partType, widgetType, bySymbol[attach], argument, bySymbol[owner]});
  }
  return read;
}

// Probed once a test run, by a test of its own that the shards require, and
// read from its file (LUMO_CENSUS_PARTS); without it, here.
const std::vector<Part>& parts() {
  static const std::vector<Part> found = [] {
    if (const char* path = std::getenv("LUMO_CENSUS_PARTS")) {
      if (auto read = readParts(path)) return *read;
    }
    return probeParts();
  }();
  return found;
}

// The part `receiver` is an instance of, or nullptr.
const Part* partFor(GType receiver) {
  for (const Part& part : parts()) {
    if (g_type_is_a(receiver, part.type)) return &part;
  }
  return nullptr;
}

// The parts an argument of `type` may be, of a widget that is an `owner`.
std::vector<const Part*> partsTaken(GType owner, GType type) {
  std::vector<const Part*> found;
  for (const Part& part : parts()) {
    if (g_type_is_a(part.type, type) && g_type_is_a(part.widget, owner)) found.push_back(&part);
  }
  return found;
}

// The methods of `type` and its ancestors of the Gtk namespace that take one
// widget and nothing else: the setters through which a part may hold one.
std::vector<const Operation*> widgetSetters(GType type) {
  std::vector<const Operation*> found;
  for (const Operation& op : gtkOperations()) {
    if (!op.isMethod() || op.ownerType() == G_TYPE_NONE || !g_type_is_a(type, op.ownerType())) continue;
    const std::vector<Slot> slots = slotsOf(op);
    if (slots.size() == 1 && isWidgetType(slots.front().objectType) &&
        g_arg_info_get_direction(slots.front().arg) == GI_DIRECTION_IN) {
      found.push_back(&op);
    }
  }
  return found;
}

// Whether `receiver` may meet a cycle through an argument of `type`.
bool concerns(GType receiver, GType type) {
  if (type == G_TYPE_NONE || type == G_TYPE_OBJECT || type == G_TYPE_INITIALLY_UNOWNED) return false;
  const bool widgetLike = isWidgetType(receiver) || partFor(receiver) != nullptr;
  return g_type_is_a(receiver, type) || (widgetLike && mayHold(type));
}

bool concernsAnyInstance(GType owner, GType type) {
  for (GType receiver : instancesOf(owner, 3)) {
    if (concerns(receiver, type)) return true;
  }
  return !partsTaken(owner, type).empty();
}

std::vector<CycleSite> cycleSites() {
  std::vector<CycleSite> found;
  for (const Operation& op : gtkOperations()) {
    const GType owner = op.ownerType();
    if (!op.isMethod() || owner == G_TYPE_NONE || !(G_TYPE_IS_OBJECT(owner) || G_TYPE_IS_INTERFACE(owner))) continue;
    if (waitsForAnswer(op) || !callable(op, {})) continue;
    for (const Slot& slot : slotsOf(op)) {
      if (g_arg_info_get_direction(slot.arg) == GI_DIRECTION_IN && concernsAnyInstance(owner, slot.objectType)) {
        found.push_back(CycleSite{{op.symbol, slot.name}, &op, "", owner, slot.objectType});
      }
    }
  }
  forEachProperty([&](GIBaseInfo* info, GIPropertyInfo* property) {
    GITypeInfo* type = g_property_info_get_type(property);
    if (settableAfterConstruction(property) && g_type_info_get_tag(type) == GI_TYPE_TAG_INTERFACE) {
      GIBaseInfo* iface = g_type_info_get_interface(type);
      const GType owner = typeOf(info);
      const GType valueType = typeOf(iface);
      if (G_TYPE_IS_OBJECT(valueType) || G_TYPE_IS_INTERFACE(valueType)) {
        const std::string name = g_base_info_get_name(property);
        if (concernsAnyInstance(owner, valueType)) {
          found.push_back(CycleSite{{std::string(g_type_name(owner)) + ":" + name, "-"}, nullptr, name, owner, valueType});
        }
      }
      g_base_info_unref(iface);
    }
    g_base_info_unref(type);
  });
  return found;
}

GObject* freshOf(GType type) {
  if (type == GTK_TYPE_WIDGET) return G_OBJECT(makeInstance(GTK_TYPE_LABEL));
  const std::vector<GType> types = instancesOf(type, 1);
  return types.empty() ? nullptr : makeInstance(types.front());
}

// Gives `argument` to the site on `receiver`.
void give(const CycleSite& site, GObject* receiver, gpointer argument) {
  if (site.op == nullptr) {
    g_object_set(receiver, site.property.c_str(), argument, nullptr);
    return;
  }
  Prepared prepared = prepare(*site.op, pointerFor(site.site.second, argument));
  GIArgument result{};
  invoke(*site.op, receiver, prepared, result);
}

// The widget `receiver`, a part of one, was given to, or nullptr.
GtkWidget* ownerOf(GObject* receiver) {
  const Part* part = partFor(G_OBJECT_TYPE(receiver));
  if (part == nullptr) return nullptr;
  Prepared none = prepare(*part->owner, {});
  GIArgument answer{};
  return invoke(*part->owner, receiver, none, answer) ? static_cast<GtkWidget*>(answer.v_pointer) : nullptr;
}

// Looks at the receiver as a program next would: its toplevel and its
// drawing for a widget (for a part, its widget's), a style read for a style
// context.
void look(GObject* receiver) {
  if (GtkWidget* owner = ownerOf(receiver)) receiver = G_OBJECT(owner);
  if (GTK_IS_WIDGET(receiver)) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(receiver));
    gtk_widget_show_all(top);
    for (int round = 0; round < 100 && gtk_events_pending(); ++round) gtk_main_iteration();
  } else if (GTK_IS_STYLE_CONTEXT(receiver)) {
    GdkRGBA colour;
    gtk_style_context_get_color(GTK_STYLE_CONTEXT(receiver), GTK_STATE_FLAG_NORMAL, &colour);
  }
}

// The argument the attempt gives, or nullptr where it cannot be made.
gpointer argumentFor(const Attempt& a, GObject* receiver) {
  const GType type = a.site->argumentType;
  switch (a.given) {
    case Given::Itself: return receiver;
    case Given::Holder: return freshHolderOf(type, GTK_WIDGET(receiver));
    case Given::Member: {
      GObject* member = freshOf(type);
      if (member == nullptr || !GTK_IS_WIDGET(member)) return nullptr;
      gtk_container_add(GTK_CONTAINER(receiver), GTK_WIDGET(member));
      return gtk_widget_get_parent(GTK_WIDGET(member)) == GTK_WIDGET(receiver) ? member : nullptr;
    }
    case Given::Mutual: {
      GObject* other = makeInstance(a.receiver);
      give(*a.site, other, receiver);
      return other;
    }
    case Given::OwnerHolder: {
      const Part* part = partFor(a.receiver);
      GObject* widget = makeInstance(part->widget);
      Prepared prepared = prepare(*part->attach, pointerFor(part->argument, receiver));
      GIArgument result{};
      invoke(*part->attach, widget, prepared, result);
      if (ownerOf(receiver) != GTK_WIDGET(widget)) return nullptr;
      return freshHolderOf(type, GTK_WIDGET(widget));
    }
    case Given::PartHolding: {
      GtkWidget* holder = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
      gtk_container_add(GTK_CONTAINER(holder), GTK_WIDGET(receiver));
      GObject* part = makeInstance(a.part);
      for (const Operation* setter : widgetSetters(a.part)) {
        Prepared prepared = prepare(*setter, pointerFor(slotsOf(*setter).front().name, holder));
        GIArgument result{};
        invoke(*setter, part, prepared, result);
        for (const Operation* getter : widgetGetters(a.part)) {
          Prepared none = prepare(*getter, {});
          GIArgument answer{};
          if (invoke(*getter, part, none, answer) && answer.v_pointer == holder) return part;
        }
      }
      return nullptr;
    }
    case Given::Control: return a.part != G_TYPE_NONE ? makeInstance(a.part) : freshOf(type);
  }
  return nullptr;
}

std::string attempt(const Attempt& a) {
  GObject* receiver = makeInstance(a.receiver);
  // A notebook with its page menu on, so that the menu labels it is given
  // are placed too.
  if (GTK_IS_NOTEBOOK(receiver)) gtk_notebook_popup_enable(GTK_NOTEBOOK(receiver));
  gpointer argument = argumentFor(a, receiver);
  if (argument == nullptr) return "not made";
  armCriticals();
  give(*a.site, receiver, argument);
  look(receiver);
  return "returned";
}

bool applies(Given given, const CycleSite& site, GType receiver) {
  const GType type = site.argumentType;
  switch (given) {
    case Given::Itself:
    case Given::Mutual: return g_type_is_a(receiver, type);
    case Given::Holder: return isWidgetType(receiver) && mayHold(type) && !g_type_is_a(receiver, GTK_TYPE_WINDOW);
    case Given::Member: return g_type_is_a(receiver, GTK_TYPE_CONTAINER) && isWidgetType(type);
    case Given::OwnerHolder: return partFor(receiver) != nullptr && mayHold(type);
    case Given::PartHolding: return !partsTaken(receiver, type).empty();
    case Given::Control: return true;
  }
  return false;
}

const char* nameOf(Given given) {
  switch (given) {
    case Given::Itself: return "itself";
    case Given::Holder: return "a holder of it";
    case Given::Member: return "a widget it holds";
    case Given::Mutual: return "another given it first";
    case Given::OwnerHolder: return "a holder of its widget";
    case Given::PartHolding: return "a part whose widget holds it";
    case Given::Control: return "a fresh one";
  }
  return "";
}

// A cycle GTK loops on hangs at once: a short limit keeps the census's time
// near that of the others. Most of its time went on the loops, which use all
// of their processor time: a call that returns uses a fifth of this one at
// most (0.18 s with GTK's start, measured on a busy machine).
constexpr unsigned secondsPerCall = 3;
constexpr std::chrono::milliseconds loopingTime(750);

std::vector<Outcome> run(const std::vector<Attempt>& attempts) {
  return runEach(attempts.size(), [&](std::size_t i) { return attempt(attempts[i]); }, secondsPerCall,
                 Confirm::Alone, loopingTime);
}

TEST(Census, CyclePartsOfAWidgetAreProbedOnceForEveryShard) {
  const char* path = std::getenv("LUMO_CENSUS_PARTS");
  if (path == nullptr) GTEST_SKIP() << "LUMO_CENSUS_PARTS names no file to write";
  const std::vector<Part> found = probeParts();
  // A tree view's column is a part wherever GTK runs.
  ASSERT_TRUE(std::any_of(found.begin(), found.end(), [](const Part& p) { return p.type == GTK_TYPE_TREE_VIEW_COLUMN; }));
  writeParts(found, path);
}

TEST(Census, CycleGuardsEverySetterThatCanBeGivenWhatHoldsTheReceiver) {
  const std::vector<CycleSite> all = thisShard(cycleSites(), [](const CycleSite& site) { return site.site.first; });
  Findings findings;
  findings.rule = "cycle";
  std::vector<Attempt> controls;
  std::vector<Suspect> suspects;
  std::set<Site> suspected;
  std::size_t calls = 0;
  // Round by round, each site is tried only until one call misbehaves.
  for (Given given :
       {Given::Itself, Given::Mutual, Given::Holder, Given::Member, Given::OwnerHolder, Given::PartHolding}) {
    for (std::size_t kind = 0; kind < 3; ++kind) {
      std::vector<Attempt> attempts;
      for (const CycleSite& site : all) {
        if (suspected.count(site.site) != 0) continue;
        if (given == Given::PartHolding) {
          // The widgets the argument may be a part of, each with its part.
          const std::vector<const Part*> taken = partsTaken(site.owner, site.argumentType);
          if (kind < taken.size()) attempts.push_back(Attempt{&site, taken[kind]->widget, given, taken[kind]->type});
          continue;
        }
        const std::vector<GType> receivers = instancesOf(site.owner, 3);
        if (kind >= receivers.size()) continue;
        const GType receiver = receivers[kind];
        if (applies(given, site, receiver) && concerns(receiver, site.argumentType)) {
          attempts.push_back(Attempt{&site, receiver, given});
        }
      }
      calls += attempts.size();
      const auto outcomes = run(attempts);
      for (std::size_t i = 0; i < attempts.size(); ++i) {
        const Attempt& a = attempts[i];
        const Outcome& o = outcomes[i];
        if (o.finished() && o.report == "not made") continue;
        findings.covered.insert(a.site->site);
        if (o.misbehaved()) findings.troubled.insert(a.site->site);
        if (!o.finished()) {
          suspected.insert(a.site->site);
          controls.push_back(Attempt{a.site, a.receiver, Given::Control, a.part});
          suspects.push_back(Suspect{a.site->site, std::string(g_type_name(a.receiver)) + ", " + nameOf(a.given) +
                                                       ": " + o.describe()});
        }
      }
    }
  }
  // A call that misbehaves with a fresh argument too is not the cycle's.
  const auto anyway = settleAgainstControls(findings, suspects, run(controls));
  std::cout << "cycle sites: " << all.size() << ", " << calls + controls.size() << " calls\n";
  std::cout << parts().size() << " parts of a widget:\n";
  for (const Part& part : parts()) {
    std::cout << "  " << g_type_name(part.type) << ": " << part.attach->symbol << ", " << part.owner->symbol << "\n";
  }
  printSites("sites that misbehave with a fresh argument as well", anyway);
  expectAgreement(findings);
}

}  // namespace
