// Which container operations GTK cannot give a widget that is not among the
// receiver's children: every method of a container class with a widget
// argument besides the receiver, on up to three kinds of receiver, with that
// argument a fresh widget and then a child of another container of the
// receiver's own kind, and for containers that select their children also
// a child of another selected with all its siblings, and one removed from
// the other while selected there, both containers selecting several (the
// widgets an operation adopts are the adoption census's). GTK misbehaves
// where the call crashes or hangs; where it changes what the other
// container's getters say (it acted on that container); where, given a
// widget of no container, it changes what the widget says of its own state
// (it took the widget for its own); where the receiver, once the stranger
// is gone (its container destroyed, or the loose widget destroyed), still
// hands out its address through a getter of its own; or where the receiver
// crashes when it is drawn and destroyed then. A misbehaviour counts only
// where the same call, with a child of the receiver destroyed afterwards,
// does not misbehave. Of the guarded sites,
// those where GTK takes a fresh widget of no container cleanly every time
// are those whose guard must let one through (the table's "loose" rows).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Arguments.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

bool isWidgetType(GType type) { return type != G_TYPE_NONE && g_type_is_a(type, GTK_TYPE_WIDGET); }

// One widget argument of a container's method.
struct MemberSite {
  const Operation* op = nullptr;
  std::string argument;
  GType argumentType = G_TYPE_NONE;
};

// How the argument stands to the receiver.
enum class Standing {
  Child,    // among its children: the control
  Loose,    // a fresh widget of no container
  Foreign,  // a child of another container of the receiver's kind
  ForeignSelected,  // ... selected there, where both select several
  Removed,  // removed from another container of the receiver's kind while selected there
};

// A widget that, given to the call, lies in no container.
bool isLoose(Standing standing) { return standing == Standing::Loose || standing == Standing::Removed; }

// A widget selected in another container first.
bool wasSelected(Standing standing) { return standing == Standing::ForeignSelected || standing == Standing::Removed; }

// A container that selects its children, several at a time if asked.
bool selectsChildren(GType container) {
  // The class made first: it adds its signals then.
  auto* klass = static_cast<GObjectClass*>(g_type_class_ref(container));
  return g_signal_lookup("select-all", container) != 0 && g_object_class_find_property(klass, "selection-mode") != nullptr;
}

void selectingSeveral(GObject* container) { g_object_set(container, "selection-mode", GTK_SELECTION_MULTIPLE, nullptr); }

struct Attempt {
  const MemberSite* site;
  GType receiver;
  Standing standing;
};

// The widget arguments the adoption census judges: a widget an operation
// adopts is a stranger until then.
std::set<Site> adopting() {
  std::set<Site> sites;
  for (const char* rule : {"adopt", "adopt-later"}) {
    if (const auto guards = guardsOf(rule)) sites.insert(guards->begin(), guards->end());
  }
  return sites;
}

std::vector<MemberSite> sites() {
  const std::set<Site> adopted = adopting();
  std::vector<MemberSite> found;
  for (const Operation& op : gtkOperations()) {
    const GType owner = op.ownerType();
    if (!op.isMethod() || owner == G_TYPE_NONE || !g_type_is_a(owner, GTK_TYPE_CONTAINER)) continue;
    if (waitsForAnswer(op) || !callable(op, {})) continue;
    for (const Slot& slot : slotsOf(op)) {
      if (g_arg_info_get_direction(slot.arg) == GI_DIRECTION_IN && isWidgetType(slot.objectType) &&
          adopted.count({op.symbol, slot.name}) == 0) {
        found.push_back(MemberSite{&op, slot.name, slot.objectType});
      }
    }
  }
  return found;
}

// A getter without arguments that gives a widget, or a list of them.
bool givesWidgets(const Operation& op) {
  if (!op.isMethod() || !slotsOf(op).empty() || g_callable_info_can_throw_gerror(op.info)) return false;
  GITypeInfo* type = g_callable_info_get_return_type(op.info);
  GITypeInfo* element = type;
  const GITypeTag tag = g_type_info_get_tag(type);
  if (tag == GI_TYPE_TAG_GLIST || tag == GI_TYPE_TAG_GSLIST) element = g_type_info_get_param_type(type, 0);
  bool widgets = false;
  if (element != nullptr && g_type_info_get_tag(element) == GI_TYPE_TAG_INTERFACE) {
    GIBaseInfo* iface = g_type_info_get_interface(element);
    widgets = isWidgetType(typeOf(iface));
    g_base_info_unref(iface);
  }
  if (element != type && element != nullptr) g_base_info_unref(element);
  g_base_info_unref(type);
  return widgets;
}

// What `widget` says of its own state (a row that it is selected): the
// answers of the getters without arguments that answer a truth value, of its
// class and its ancestors below the widget class.
std::map<std::string, bool> ownStateOf(GObject* widget) {
  std::map<std::string, bool> state;
  for (const Operation& op : gtkOperations()) {
    const GType owner = op.ownerType();
    const bool ownClass = owner != G_TYPE_NONE && owner != GTK_TYPE_WIDGET && g_type_is_a(owner, GTK_TYPE_WIDGET) &&
                          g_type_is_a(G_OBJECT_TYPE(widget), owner);
    if (!op.isMethod() || !ownClass || !slotsOf(op).empty() || g_callable_info_can_throw_gerror(op.info)) {
      continue;
    }
    GITypeInfo* type = g_callable_info_get_return_type(op.info);
    const bool truth = g_type_info_get_tag(type) == GI_TYPE_TAG_BOOLEAN;
    g_base_info_unref(type);
    Prepared none = prepare(op, {});
    GIArgument answer{};
    if (truth && invoke(op, widget, none, answer)) state[op.symbol] = answer.v_boolean != FALSE;
  }
  return state;
}

// The first getter whose answer differs between `before` and `after`; empty
// when none does.
std::string changedState(const std::map<std::string, bool>& before, const std::map<std::string, bool>& after) {
  for (const auto& [getter, answer] : after) {
    const auto earlier = before.find(getter);
    if (earlier == before.end() || earlier->second != answer) return getter;
  }
  return "";
}

// The receiver's getters of widgets, its class's and its ancestors'.
std::vector<const Operation*> widgetGettersOf(GType receiver) {
  std::vector<const Operation*> getters;
  for (const Operation& op : gtkOperations()) {
    const GType owner = op.ownerType();
    if (owner != G_TYPE_NONE && G_TYPE_IS_CLASSED(owner) && g_type_is_a(receiver, owner) && givesWidgets(op)) {
      getters.push_back(&op);
    }
  }
  return getters;
}

// The widgets each getter of `object` gives, by getter.
using Answers = std::map<std::string, std::set<gpointer>>;

Answers widgetsGivenBy(GObject* object) {
  Answers answers;
  for (const Operation* getter : widgetGettersOf(G_OBJECT_TYPE(object))) {
    Prepared none = prepare(*getter, {});
    GIArgument result{};
    if (!invoke(*getter, object, none, result)) continue;
    GITypeInfo* type = g_callable_info_get_return_type(getter->info);
    const GITypeTag tag = g_type_info_get_tag(type);
    g_base_info_unref(type);
    std::set<gpointer>& given = answers[getter->symbol];
    if (tag == GI_TYPE_TAG_GLIST) {
      for (GList* cell = static_cast<GList*>(result.v_pointer); cell != nullptr; cell = cell->next) given.insert(cell->data);
    } else if (tag == GI_TYPE_TAG_GSLIST) {
      for (GSList* cell = static_cast<GSList*>(result.v_pointer); cell != nullptr; cell = cell->next) given.insert(cell->data);
    } else if (result.v_pointer != nullptr) {
      given.insert(result.v_pointer);
    }
  }
  return answers;
}

// The getter that gives `widget`; empty when none does.
std::string getterGiving(const Answers& answers, gpointer widget) {
  for (const auto& [getter, given] : answers) {
    if (given.count(widget) != 0) return getter;
  }
  return "";
}

// The getter whose answer differs between `before` and `after`; empty when
// none does.
std::string changedGetter(const Answers& before, const Answers& after) {
  for (const auto& [getter, given] : after) {
    const auto earlier = before.find(getter);
    if (earlier == before.end() || earlier->second != given) return getter;
  }
  return "";
}

void markGone(gpointer gone, GObject*) { *static_cast<bool*>(gone) = true; }

void iterate() {
  while (gtk_events_pending()) gtk_main_iteration();
}

GtkWidget* freshWidget(GType declared) {
  const GType type = declared == GTK_TYPE_WIDGET ? GTK_TYPE_LABEL : instancesOf(declared, 1).front();
  return GTK_WIDGET(makeInstance(type));
}

std::string attempt(const Attempt& a) {
  GObject* receiver = makeInstance(a.receiver);
  GtkWidget* member = freshWidget(a.site->argumentType);
  const bool foreign = a.standing == Standing::Foreign || a.standing == Standing::ForeignSelected;
  GtkWidget* holder = a.standing == Standing::Child ? GTK_WIDGET(receiver)
                      : a.standing == Standing::Loose ? nullptr
                                                      : GTK_WIDGET(makeInstance(a.receiver));
  if (holder != nullptr) gtk_container_add(GTK_CONTAINER(holder), member);
  if (holder != nullptr && gtk_widget_get_parent(member) == nullptr) return "not placed";
  if (wasSelected(a.standing)) {
    selectingSeveral(receiver);
    selectingSeveral(G_OBJECT(holder));
    // Hidden children are not selected.
    gtk_widget_show_all(holder);
    g_signal_emit_by_name(holder, "select-all");
  }
  if (a.standing == Standing::Removed) gtk_container_remove(GTK_CONTAINER(holder), member);
  const Answers holderBefore = foreign ? widgetsGivenBy(G_OBJECT(holder)) : Answers{};
  const auto stateBefore = isLoose(a.standing) ? ownStateOf(G_OBJECT(member)) : std::map<std::string, bool>{};
  callCounted(*a.site->op, receiver, pointerFor(a.site->argument, member));
  // A call on the receiver that changes what a widget of no container says
  // of its own state has taken that widget for its own.
  if (isLoose(a.standing)) {
    if (const std::string getter = changedState(stateBefore, ownStateOf(G_OBJECT(member))); !getter.empty()) {
      return "changed the widget's " + getter;
    }
  }
  // A call on the receiver that changes what another container says of
  // its own child has acted on that container.
  if (foreign) {
    if (const std::string getter = changedGetter(holderBefore, widgetsGivenBy(G_OBJECT(holder))); !getter.empty()) {
      return "changed the other's " + getter;
    }
  }
  // The argument goes as a program would make it go: its container
  // destroyed, or the widget itself.
  bool gone = false;
  gpointer address = member;
  g_object_weak_ref(G_OBJECT(member), markGone, &gone);
  gtk_widget_destroy(foreign ? holder : member);
  if (a.standing == Standing::Removed) gtk_widget_destroy(holder);
  g_object_unref(member);
  iterate();
  if (gone) {
    const std::string getter = getterGiving(widgetsGivenBy(receiver), address);
    if (!getter.empty()) return "kept by " + getter;
  } else {
    g_object_weak_unref(G_OBJECT(member), markGone, &gone);
  }
  gtk_widget_show_all(GTK_WIDGET(receiver));
  iterate();
  gtk_widget_destroy(GTK_WIDGET(receiver));
  iterate();
  return "returned";
}

std::vector<Outcome> run(const std::vector<Attempt>& attempts) {
  return runEach(attempts.size(), [&](std::size_t i) { return attempt(attempts[i]); });
}

const char* nameOf(Standing standing) {
  switch (standing) {
    case Standing::Loose: return "a loose widget";
    case Standing::Foreign: return "another's child";
    case Standing::ForeignSelected: return "another's selected child";
    case Standing::Removed: return "a child removed from another while selected";
    case Standing::Child: break;
  }
  return "its own child";
}

TEST(Census, MemberGuardsEveryContainerOperationThatCannotTakeAStranger) {
  const std::vector<MemberSite> all = sites();
  std::vector<Attempt> attempts;
  for (const MemberSite& site : all) {
    for (GType receiver : instancesOf(site.op->ownerType(), 3)) {
      for (Standing standing : {Standing::Loose, Standing::Foreign, Standing::ForeignSelected, Standing::Removed}) {
        if (!wasSelected(standing) || selectsChildren(receiver)) {
          attempts.push_back(Attempt{&site, receiver, standing});
        }
      }
    }
  }
  const auto outcomes = run(attempts);
  Findings findings;
  findings.rule = "member";
  // The guarded sites where GTK takes every fresh widget of no container
  // cleanly.
  Findings loose;
  loose.rule = "loose";
  std::set<Site> looseTroubled;
  const std::set<Site> guarded = guardsOf("member").value_or(std::set<Site>{});
  std::vector<Attempt> controls;
  std::vector<Suspect> suspects;
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    const Attempt& a = attempts[i];
    const Outcome& o = outcomes[i];
    if (o.finished() && o.report == "not placed") continue;
    const Site site{a.site->op->symbol, a.site->argument};
    if (a.standing == Standing::Loose && guarded.count(site) != 0) {
      loose.covered.insert(site);
      if (o.misbehaved() || o.report != "returned") looseTroubled.insert(site);
    }
    findings.covered.insert(site);
    if (o.misbehaved()) findings.troubled.insert(site);
    if (!o.finished() || o.report != "returned") {
      controls.push_back(Attempt{a.site, a.receiver, Standing::Child});
      const std::string what = o.finished() ? o.report : o.describe();
      suspects.push_back(Suspect{site, std::string(g_type_name(a.receiver)) + ", " + nameOf(a.standing) + ": " + what});
    }
  }
  // A call that misbehaves with a child of the receiver too is not the
  // stranger's.
  const auto anyway = settleAgainstControls(findings, suspects, run(controls));
  std::cout << "member sites: " << all.size() << ", " << attempts.size() + controls.size() << " calls\n";
  printSites("sites that misbehave with a child of the receiver as well", anyway);
  expectAgreement(findings);
  for (const Site& site : loose.covered) {
    if (looseTroubled.count(site) == 0) loose.misbehaving[site] = "takes a fresh widget of no container";
  }
  expectAgreement(loose);
}

}  // namespace
