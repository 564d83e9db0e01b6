// Which adopting operations GTK takes again with what the receiver already
// holds: every site the adoption guards stand on (the table's "adopt" and
// "adopt-later" rows), on up to three kinds of receiver, called once with a
// fresh widget, then with the same arguments again, and, where the call
// takes numbers (a position, cells), with each of them one more: the
// receiver's own member moved. GTK takes a twin where the call meets no
// critical and the widget stays where the first call put it; the guard must
// let that twin through (the table's "twin" rows), and let through no twin
// GTK turns away.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "Arguments.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

bool isWidgetType(GType type) { return type != G_TYPE_NONE && g_type_is_a(type, GTK_TYPE_WIDGET); }

bool isInteger(GITypeTag tag) { return tag >= GI_TYPE_TAG_INT8 && tag <= GI_TYPE_TAG_UINT64; }

// The kinds a plain widget argument is tried as, in turn.
const std::vector<GType>& widgetKinds() {
  static const std::vector<GType> kinds{GTK_TYPE_LABEL,     GTK_TYPE_IMAGE,  GTK_TYPE_MENU, GTK_TYPE_MENU_ITEM,
                                        GTK_TYPE_BUTTON,    GTK_TYPE_TOOL_ITEM, GTK_TYPE_BOX};
  return kinds;
}

// One adopting site: an operation's widget argument, or a widget property.
struct TwinSite {
  Site site;
  const Operation* op = nullptr;  // nullptr for a property
  std::string property;
  GType owner = G_TYPE_NONE;
  GType valueType = G_TYPE_NONE;  // a property's
  bool adoptsReceiver = false;    // the widget adopted is the receiver itself
  bool takesNumbers = false;      // an integer argument places the widget
};

std::set<Site> adoptingSites() {
  std::set<Site> sites;
  for (const char* rule : {"adopt", "adopt-later"}) {
    if (const auto guards = guardsOf(rule)) sites.insert(guards->begin(), guards->end());
  }
  return sites;
}

std::vector<TwinSite> twinSites() {
  const std::set<Site> adopting = adoptingSites();
  std::vector<TwinSite> found;
  for (const Operation& op : gtkOperations()) {
    const GType owner = op.ownerType();
    if (!op.isMethod() || owner == G_TYPE_NONE || waitsForAnswer(op) || !callable(op, {})) continue;
    bool numbers = false;
    for (const Slot& slot : slotsOf(op)) {
      numbers = numbers || (!slot.described && g_arg_info_get_direction(slot.arg) == GI_DIRECTION_IN &&
                            isInteger(g_type_info_get_tag(slot.type)));
    }
    for (const Site& site : adopting) {
      if (site.first != op.symbol) continue;
      TwinSite t{site, &op, "", owner, G_TYPE_NONE, site.second == receiverName(owner), numbers};
      found.push_back(t);
    }
  }
  forEachProperty([&](GIBaseInfo* info, GIPropertyInfo* property) {
    const GType owner = typeOf(info);
    const Site site{std::string(g_type_name(owner)) + ":" + g_base_info_get_name(property), "-"};
    if (adopting.count(site) == 0 || !settableAfterConstruction(property)) return;
    GITypeInfo* type = g_property_info_get_type(property);
    GIBaseInfo* iface = g_type_info_get_interface(type);
    TwinSite t{site, nullptr, g_base_info_get_name(property), owner, typeOf(iface), false, false};
    found.push_back(t);
    g_base_info_unref(iface);
    g_base_info_unref(type);
  });
  return found;
}

// How the first call is set up, tried in turn while GTK turns it away: the
// kind a plain widget argument is made as; the optional widget arguments
// after the first left out; the first widget argument a child of the
// receiver already (a page to give a label); the receiver in a container
// already (a widget to move).
enum class Setup { Plain, OptionalOmitted, FirstPlaced, ReceiverPlaced };

struct Mode {
  Setup setup;
  std::size_t kind;
};

const std::vector<Mode>& modes() {
  static const std::vector<Mode> all = [] {
    std::vector<Mode> m;
    for (Setup setup : {Setup::Plain, Setup::OptionalOmitted, Setup::FirstPlaced}) {
      for (std::size_t kind = 0; kind < widgetKinds().size(); ++kind) m.push_back(Mode{setup, kind});
    }
    m.push_back(Mode{Setup::ReceiverPlaced, widgetKinds().size() - 1});  // moved into a container
    return m;
  }();
  return all;
}

struct Attempt {
  const TwinSite* site;
  GType receiver;
  std::size_t mode;
};

// A widget of the declared type: of each kind in turn for the general
// widget type, of the declared class and then of its subclasses otherwise
// (a tool item with a child, say).
GtkWidget* freshWidget(GType declared, std::size_t kind) {
  if (declared == GTK_TYPE_WIDGET) return GTK_WIDGET(makeInstance(widgetKinds()[kind]));
  const std::vector<GType> types = instancesOf(declared, widgetKinds().size());
  return GTK_WIDGET(makeInstance(types[std::min(kind, types.size() - 1)]));
}

GtkWidget* attachmentOf(GtkWidget* widget) {
  return GTK_IS_MENU(widget) ? gtk_menu_get_attach_widget(GTK_MENU(widget)) : nullptr;
}

// Where a widget is held: whether it has a holder (its parent, or for a
// menu the widget it is attached to), and the top of the chain of those. GTK may give a
// widget set again a new holder of its own (a notebook's menu label a new
// menu item), under the same top.
struct Place {
  bool held;
  GtkWidget* top;

  bool operator==(const Place&) const = default;
};

// A menu's parent is the popup window it always has: it is held by the
// widget it is attached to.
GtkWidget* holderOf(GtkWidget* widget) {
  return GTK_IS_MENU(widget) ? attachmentOf(widget) : gtk_widget_get_parent(widget);
}

Place placeOf(GtkWidget* widget) {
  GtkWidget* top = widget;
  for (int depth = 0; depth < 64 && holderOf(top) != nullptr; ++depth) top = holderOf(top);
  return Place{holderOf(widget) != nullptr, top};
}

// Lets GTK handle what the call changed; a bounded number of rounds, as an
// animation (a toolbar's drop highlight) keeps events pending.
void iterate() {
  for (int round = 0; round < 100 && gtk_events_pending(); ++round) gtk_main_iteration();
}

// Calls the site with the arguments a first call made, its numbers moved
// by `shift`, and whether GTK took it: no critical, the widget where it was.
class Calls {
 public:
  Calls(const Attempt& a, GObject* receiver) : a_(a), site_(*a.site), receiver_(receiver) {}

  GtkWidget* first() {
    const Mode& mode = modes()[a_.mode];
    if (site_.op == nullptr) {
      widget_ = freshWidget(site_.valueType, mode.kind);
      call(0);
      return widget_;
    }
    if (mode.setup == Setup::ReceiverPlaced) {
      gtk_container_add(GTK_CONTAINER(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)), GTK_WIDGET(receiver_));
    }
    bool firstWidget = true;
    for (const Slot& slot : slotsOf(*site_.op)) {
      if (!isWidgetType(slot.objectType) || g_arg_info_get_direction(slot.arg) != GI_DIRECTION_IN) continue;
      const bool isFirst = firstWidget;
      firstWidget = false;
      GtkWidget* widget = nullptr;
      if (isFirst || !slot.nullable || mode.setup != Setup::OptionalOmitted) {
        widget = freshWidget(slot.objectType, mode.kind);
        // Only another argument is placed: the adopted widget is to be
        // given its place by the first call.
        if (isFirst && mode.setup == Setup::FirstPlaced && slot.name != site_.site.second) {
          gtk_container_add(GTK_CONTAINER(receiver_), widget);
        }
      }
      widgets_[slot.name] = widget;
    }
    if (site_.adoptsReceiver) {
      widget_ = GTK_WIDGET(receiver_);
    } else if (const auto given = widgets_.find(site_.site.second); given != widgets_.end()) {
      widget_ = given->second;
    }
    call(0);
    return widget_;
  }

  // Whether GTK takes the call again with its numbers moved by `shift`.
  bool takesAgain(int shift) {
    const Place before = placeOf(widget_);
    const std::size_t criticals = criticalsSoFar();
    call(shift);
    iterate();
    return criticalsSoFar() == criticals && placeOf(widget_) == before;
  }

 private:
  void call(int shift) {
    if (site_.op == nullptr) {
      g_object_set(receiver_, site_.property.c_str(), widget_, nullptr);
      return;
    }
    Supply supply = [&](const Slot& slot, bool) -> std::optional<GIArgument> {
      GIArgument value{};
      if (const auto given = widgets_.find(slot.name); given != widgets_.end()) {
        value.v_pointer = given->second;
        return value;
      }
      if (slot.objectType == GTK_TYPE_TEXT_CHILD_ANCHOR && GTK_IS_TEXT_VIEW(receiver_)) {
        if (anchor_ == nullptr) {
          // An anchor GTK can place the child at: one in the view's own text.
          GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(receiver_));
          GtkTextIter start;
          gtk_text_buffer_get_start_iter(buffer, &start);
          anchor_ = gtk_text_buffer_create_child_anchor(buffer, &start);
        }
        value.v_pointer = anchor_;
        return value;
      }
      return std::nullopt;
    };
    Prepared prepared = prepare(*site_.op, supply);
    if (shift != 0) moveNumbers(prepared, shift);
    GIArgument result{};
    invoke(*site_.op, receiver_, prepared, result);
  }

  // Each integer argument one more (a stand-in's -1, "at the end", becomes
  // the first place).
  void moveNumbers(Prepared& prepared, int shift) {
    std::size_t in = 0;
    for (const Slot& slot : slotsOf(*site_.op)) {
      const GIDirection direction = g_arg_info_get_direction(slot.arg);
      if (direction == GI_DIRECTION_OUT) continue;
      const GITypeTag tag = g_type_info_get_tag(slot.type);
      if (direction == GI_DIRECTION_IN && !slot.described && isInteger(tag)) {
        GIArgument& value = prepared.in[in];
        switch (tag) {
          case GI_TYPE_TAG_INT8: value.v_int8 = static_cast<gint8>(value.v_int8 + shift); break;
          case GI_TYPE_TAG_UINT8: value.v_uint8 = static_cast<guint8>(value.v_uint8 + shift); break;
          case GI_TYPE_TAG_INT16: value.v_int16 = static_cast<gint16>(value.v_int16 + shift); break;
          case GI_TYPE_TAG_UINT16: value.v_uint16 = static_cast<guint16>(value.v_uint16 + shift); break;
          case GI_TYPE_TAG_INT32: value.v_int32 += shift; break;
          case GI_TYPE_TAG_UINT32: value.v_uint32 += static_cast<guint32>(shift); break;
          case GI_TYPE_TAG_INT64: value.v_int64 += shift; break;
          default: value.v_uint64 += static_cast<guint64>(shift); break;
        }
      }
      ++in;
    }
  }

  const Attempt& a_;
  const TwinSite& site_;
  GObject* receiver_;
  std::map<std::string, GtkWidget*> widgets_;  // the widget arguments, by name
  GtkWidget* widget_ = nullptr;                // the one the site adopts
  GtkTextChildAnchor* anchor_ = nullptr;
};

constexpr const char* turnedAway = "turned away";

std::string attempt(const Attempt& a) {
  GObject* receiver = makeInstance(a.receiver);
  // A notebook with its page menu on, so that the menu labels it is given
  // are placed too.
  if (GTK_IS_NOTEBOOK(receiver)) gtk_notebook_popup_enable(GTK_NOTEBOOK(receiver));
  Calls calls(a, receiver);
  armCriticals();
  GtkWidget* widget = calls.first();
  iterate();
  if (widget == nullptr || criticalsSoFar() != 0 || !placeOf(widget).held) return turnedAway;
  std::string taken;
  if (calls.takesAgain(0)) taken += "again";
  if (a.site->takesNumbers && calls.takesAgain(1)) taken += taken.empty() ? "moved" : ", moved";
  return taken.empty() ? "none" : taken;
}

bool applies(const Mode& mode, const TwinSite& site, GType receiver) {
  switch (mode.setup) {
    case Setup::Plain: return true;
    case Setup::OptionalOmitted:
    case Setup::FirstPlaced: return site.op != nullptr && g_type_is_a(receiver, GTK_TYPE_CONTAINER);
    case Setup::ReceiverPlaced:
      return site.adoptsReceiver && g_type_is_a(receiver, GTK_TYPE_WIDGET) && !g_type_is_a(receiver, GTK_TYPE_WINDOW);
  }
  return false;
}

TEST(Census, TwinGuardsLetThroughWhatTheReceiverHoldsGivenAgain) {
  const std::vector<TwinSite> all = twinSites();
  std::vector<Attempt> pending;
  for (const TwinSite& site : all) {
    for (GType receiver : instancesOf(site.owner, 3)) pending.push_back(Attempt{&site, receiver, 0});
  }
  Findings findings;
  findings.rule = "twin";
  std::map<Site, std::string> unjudged;
  std::size_t calls = 0;
  while (!pending.empty()) {
    calls += pending.size();
    const auto outcomes = runEach(pending.size(), [&](std::size_t i) { return attempt(pending[i]); });
    std::vector<Attempt> again;
    for (std::size_t i = 0; i < pending.size(); ++i) {
      const Attempt& a = pending[i];
      const Outcome& o = outcomes[i];
      const Site& site = a.site->site;
      const std::string receiver = g_type_name(a.receiver);
      if (!o.finished()) {
        findings.troubled.insert(site);
        unjudged[site] = receiver + ": " + o.describe();
        continue;
      }
      if (o.report == turnedAway) {
        std::size_t next = a.mode + 1;
        while (next < modes().size() && !applies(modes()[next], *a.site, a.receiver)) ++next;
        if (next < modes().size()) {
          again.push_back(Attempt{a.site, a.receiver, next});
        } else if (findings.covered.count(site) == 0) {
          unjudged.emplace(site, receiver + ": GTK turned every first call away");
        }
        continue;
      }
      findings.covered.insert(site);
      unjudged.erase(site);
      if (o.report != "none") findings.misbehaving[site] = receiver + ": " + o.report;
    }
    pending = again;
  }
  std::cout << "adopting sites: " << all.size() << ", " << calls << " calls\n";
  for (const auto& entry : findings.misbehaving) unjudged.erase(entry.first);
  printSites("sites whose twins could not be judged", unjudged);
  expectAgreement(findings);
}

}  // namespace
