// Which operations give a widget argument a parent, or list it among the
// receiver's children: every method with a widget argument besides the
// receiver, and every widget property, on up to three kinds of receiver.
// A widget argument of the general widget type is tried as a plain widget
// first, then as each kind GTK may insist on (a menu, a menu item, a button,
// a tool item, a container) where GTK turned the plain one away.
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

// The kinds a plain widget argument is tried as, in turn.
const std::vector<GType>& widgetKinds() {
  static const std::vector<GType> kinds{GTK_TYPE_LABEL,  GTK_TYPE_MENU,      GTK_TYPE_MENU_ITEM,
                                        GTK_TYPE_BUTTON, GTK_TYPE_TOOL_ITEM, GTK_TYPE_BOX};
  return kinds;
}

// One thing a widget is handed to: a method's argument or a property.
struct Handover {
  const Operation* op = nullptr;  // nullptr for a property
  std::string property;
  std::string site;  // the operation's symbol, or "CType:property"
  GType owner = G_TYPE_NONE;
  GType propertyType = G_TYPE_NONE;
  std::vector<std::string> widgetArguments;
  bool plainArgument = false;     // some widget argument has the general widget type
  bool optionalArgument = false;  // a widget argument after the first may be NULL
};

// How a call is set up, tried in turn while GTK turns it away: the kind a
// plain widget argument is made as; the optional widget arguments after the
// first left out (a sibling to insert next to, say, that must be a child
// already); the receiver in a container already (to be moved to another);
// the first widget argument a child of the receiver already (a page to give
// a tab label).
enum class Setup { Plain, OptionalOmitted, ReceiverPlaced, FirstPlaced };

struct Mode {
  Setup setup;
  std::size_t kind;
};

const std::vector<Mode>& modes() {
  static const std::vector<Mode> all = [] {
    std::vector<Mode> m;
    for (Setup setup : {Setup::Plain, Setup::OptionalOmitted}) {
      for (std::size_t kind = 0; kind < widgetKinds().size(); ++kind) m.push_back(Mode{setup, kind});
    }
    m.push_back(Mode{Setup::ReceiverPlaced, widgetKinds().size() - 1});  // moved into a container
    m.push_back(Mode{Setup::FirstPlaced, 0});
    return m;
  }();
  return all;
}

struct Attempt {
  const Handover* handover;
  GType receiver;
  std::size_t mode;

  const Mode& setup() const { return modes()[mode]; }
};

bool applies(const Mode& mode, const Handover& h, GType receiver) {
  if (mode.kind > 0 && mode.kind < widgetKinds().size() - 1 && !h.plainArgument) return false;
  switch (mode.setup) {
    case Setup::Plain: return mode.kind == 0 || h.plainArgument;
    case Setup::OptionalOmitted: return h.optionalArgument && (mode.kind == 0 || h.plainArgument);
    case Setup::ReceiverPlaced:
      return h.op != nullptr && g_type_is_a(receiver, GTK_TYPE_WIDGET) && !g_type_is_a(receiver, GTK_TYPE_WINDOW);
    case Setup::FirstPlaced: return h.op != nullptr && g_type_is_a(receiver, GTK_TYPE_CONTAINER);
  }
  return false;
}

std::vector<Handover> handovers() {
  std::vector<Handover> found;
  for (const Operation& op : gtkOperations()) {
    const GType owner = op.ownerType();
    if (!op.isMethod() || owner == G_TYPE_NONE || !(G_TYPE_IS_OBJECT(owner) || G_TYPE_IS_INTERFACE(owner))) continue;
    if (waitsForAnswer(op)) continue;
    Handover h;
    h.op = &op;
    h.site = op.symbol;
    h.owner = owner;
    for (const Slot& slot : slotsOf(op)) {
      if (g_arg_info_get_direction(slot.arg) == GI_DIRECTION_IN && isWidgetType(slot.objectType)) {
        h.optionalArgument = h.optionalArgument || (!h.widgetArguments.empty() && slot.nullable);
        h.widgetArguments.push_back(slot.name);
        h.plainArgument = h.plainArgument || slot.objectType == GTK_TYPE_WIDGET;
      }
    }
    if (h.widgetArguments.empty() || !callable(op, {})) continue;
    if (isWidgetType(owner)) h.widgetArguments.push_back(receiverName(owner));
    found.push_back(h);
  }
  // The widget properties, from the typelib: the test program itself never
  // initializes a GTK class, as some start GLib's worker threads, which a
  // forked child would wait on for ever.
  forEachProperty([&](GIBaseInfo* info, GIPropertyInfo* property) {
    const GType owner = typeOf(info);
    GITypeInfo* type = g_property_info_get_type(property);
    GType valueType = G_TYPE_NONE;
    if (g_type_info_get_tag(type) == GI_TYPE_TAG_INTERFACE) {
      GIBaseInfo* iface = g_type_info_get_interface(type);
      valueType = typeOf(iface);
      g_base_info_unref(iface);
    }
    if (settableAfterConstruction(property) && isWidgetType(valueType)) {
      Handover h;
      h.property = g_base_info_get_name(property);
      h.site = std::string(g_type_name(owner)) + ":" + h.property;
      h.owner = owner;
      h.propertyType = valueType;
      h.widgetArguments = {"-"};
      h.plainArgument = valueType == GTK_TYPE_WIDGET;
      found.push_back(h);
    }
    g_base_info_unref(type);
  });
  return found;
}

GtkWidget* freshWidget(GType declared, std::size_t kind) {
  const GType type = declared == GTK_TYPE_WIDGET ? widgetKinds()[kind] : instancesOf(declared, 1).front();
  return GTK_WIDGET(makeInstance(type));
}

// What GTK did with the widget: a new parent, a menu's attachment, a place
// among the receiver's children.
struct Watched {
  std::string argument;
  GtkWidget* widget;
  GtkWidget* parent;
  GtkWidget* attachedTo;
  bool listed;
};

GtkWidget* attachmentOf(GtkWidget* widget) { return GTK_IS_MENU(widget) ? gtk_menu_get_attach_widget(GTK_MENU(widget)) : nullptr; }

void collect(GtkWidget* child, gpointer list) { static_cast<std::vector<GtkWidget*>*>(list)->push_back(child); }

bool listedBy(GObject* receiver, GtkWidget* widget) {
  if (!GTK_IS_CONTAINER(receiver)) return false;
  std::vector<GtkWidget*> children;
  gtk_container_forall(GTK_CONTAINER(receiver), collect, &children);
  return std::find(children.begin(), children.end(), widget) != children.end();
}

Watched watching(const std::string& argument, GtkWidget* widget, GObject* receiver) {
  return Watched{argument, widget, gtk_widget_get_parent(widget), attachmentOf(widget), listedBy(receiver, widget)};
}

bool adopted(const Watched& w, GObject* receiver) {
  GtkWidget* parent = gtk_widget_get_parent(w.widget);
  if (parent != nullptr && parent != w.parent) return true;
  if (attachmentOf(w.widget) != nullptr && attachmentOf(w.widget) != w.attachedTo) return true;
  return !w.listed && listedBy(receiver, w.widget);
}

std::string attempt(const Attempt& a) {
  const Handover& h = *a.handover;
  GObject* receiver = makeInstance(a.receiver);
  // A notebook with its page menu on, so that the menu labels it is given
  // are placed too.
  if (GTK_IS_NOTEBOOK(receiver)) gtk_notebook_popup_enable(GTK_NOTEBOOK(receiver));
  std::vector<Watched> watched;
  auto watch = [&](const std::string& name, GtkWidget* widget) { watched.push_back(watching(name, widget, receiver)); };
  if (h.op == nullptr) {
    GtkWidget* widget = freshWidget(h.propertyType, a.setup().kind);
    watch("-", widget);
    armCriticals();
    g_object_set(receiver, h.property.c_str(), widget, nullptr);
  } else {
    const Setup setup = a.setup().setup;
    if (setup == Setup::ReceiverPlaced) {
      gtk_container_add(GTK_CONTAINER(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)), GTK_WIDGET(receiver));
    }
    if (GTK_IS_WIDGET(receiver)) watch(receiverName(h.owner), GTK_WIDGET(receiver));
    bool first = true;
    Supply supply = [&](const Slot& slot, bool) -> std::optional<GIArgument> {
      GIArgument value{};
      if (isWidgetType(slot.objectType) && g_arg_info_get_direction(slot.arg) == GI_DIRECTION_IN) {
        const bool isFirst = first;
        first = false;
        if (!isFirst && slot.nullable && setup == Setup::OptionalOmitted) return value;
        GtkWidget* widget = freshWidget(slot.objectType, a.setup().kind);
        if (isFirst && setup == Setup::FirstPlaced) gtk_container_add(GTK_CONTAINER(receiver), widget);
        watch(slot.name, widget);
        value.v_pointer = widget;
        return value;
      }
      if (slot.objectType == GTK_TYPE_TEXT_CHILD_ANCHOR && GTK_IS_TEXT_VIEW(receiver)) {
        // An anchor GTK can place the child at: one in the view's own text.
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(receiver));
        GtkTextIter start;
        gtk_text_buffer_get_start_iter(buffer, &start);
        value.v_pointer = gtk_text_buffer_create_child_anchor(buffer, &start);
        return value;
      }
      return std::nullopt;
    };
    Prepared prepared = prepare(*h.op, supply);
    GIArgument result{};
    armCriticals();
    invoke(*h.op, receiver, prepared, result);
  }
  std::string adoptedArguments;
  for (const Watched& w : watched) {
    if (adopted(w, receiver)) adoptedArguments += (adoptedArguments.empty() ? "" : ",") + w.argument;
  }
  return adoptedArguments.empty() ? "none" : adoptedArguments;
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text + ",") {
    if (c != ',') {
      part += c;
    } else if (!part.empty()) {
      parts.push_back(part);
      part.clear();
    }
  }
  return parts;
}

// A call costs far less than starting GTK for it: several run in a child,
// and one that misbehaves there is judged alone (runEachBatched).
constexpr std::size_t callsPerChild = 8;

TEST(Census, AdoptionGuardsEveryOperationThatGivesAWidgetAParent) {
  const std::vector<Handover> all = thisShard(handovers(), [](const Handover& h) { return h.site; });
  std::vector<Attempt> pending;
  for (const Handover& h : all) {
    for (GType receiver : instancesOf(h.owner, 3)) pending.push_back(Attempt{&h, receiver, 0});
  }
  Findings findings;
  findings.rule = "adopt";
  std::map<Site, std::string> crashed;
  while (!pending.empty()) {
    const auto outcomes =
        runEachBatched(pending.size(), callsPerChild, [&](std::size_t i) { return attempt(pending[i]); });
    std::vector<Attempt> again;
    for (std::size_t i = 0; i < pending.size(); ++i) {
      const Attempt& a = pending[i];
      const Outcome& o = outcomes[i];
      const std::string receiver = g_type_name(a.receiver);
      if (!o.finished()) {
        for (const std::string& arg : a.handover->widgetArguments) {
          crashed[{a.handover->site, arg}] = receiver + ": " + o.describe();
          findings.troubled.insert({a.handover->site, arg});
        }
        continue;
      }
      for (const std::string& arg : a.handover->widgetArguments) findings.covered.insert({a.handover->site, arg});
      const auto adoptedArguments = split(o.report == "none" ? "" : o.report);
      for (const std::string& arg : adoptedArguments) findings.misbehaving[{a.handover->site, arg}] = "on " + receiver;
      if (!o.criticals.empty()) {
        for (const std::string& arg : a.handover->widgetArguments) findings.troubled.insert({a.handover->site, arg});
      }
      // Turned away: try the next setup.
      if (adoptedArguments.empty() && !o.criticals.empty()) {
        std::size_t next = a.mode + 1;
        while (next < modes().size() && !applies(modes()[next], *a.handover, a.receiver)) ++next;
        if (next < modes().size()) again.push_back(Attempt{a.handover, a.receiver, next});
      }
    }
    pending = again;
  }
  for (const auto& entry : findings.misbehaving) crashed.erase(entry.first);
  std::cout << "handovers: " << all.size() << "; classes made: " << catalogue().constructible.size() << ", skipped "
            << catalogue().skipped.size() << "\n";
  for (const std::string& s : catalogue().skipped) std::cout << "  skipped " << s << "\n";
  std::cout << crashed.size() << " sites misbehaved before they could be judged:\n";
  for (const auto& [site, detail] : crashed) std::cout << "  " << site.first << "\t" << site.second << "\t" << detail << "\n";
  expectAgreement(findings);
}

}  // namespace
