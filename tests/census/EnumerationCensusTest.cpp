// Which operations GTK cannot give a number that is no member of an
// enumeration: every enumeration argument of every method, constructor and
// function (but those the library binds by hand), and every enumeration
// property, given the numbers around the members (0 where no member is 0,
// one past the last, -1, 100 and the 32-bit extremes), then made to use the
// value: the receiver, or the widget a constructor made, shown in a window,
// measured, drawn and given main-loop turns. GTK stores many such numbers
// without harm; a site misbehaves where a number crashes or hangs while the
// same call with the first member finishes. A site's numbers are tried one
// after another in one child, each on fresh objects: the first that crashes
// or hangs ends the child and decides the site.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "Arguments.hpp"
#include "CensusCheck.hpp"
#include "Batches.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

struct EnumerationSite {
  Site site;
  const Operation* op = nullptr;  // nullptr for a property
  std::string property;
  GType owner = G_TYPE_NONE;  // a property's class
  GITypeTag storage = GI_TYPE_TAG_INT32;
  std::vector<gint64> numbers;  // those no member has
  gint64 member = 0;            // the control's number
};

// The numbers of an enumeration's members.
std::set<gint64> membersOf(GIEnumInfo* info) {
  std::set<gint64> members;
  for (int i = 0; i < g_enum_info_get_n_values(info); ++i) {
    GIValueInfo* value = g_enum_info_get_value(info, i);
    members.insert(g_value_info_get_value(value));
    g_base_info_unref(value);
  }
  return members;
}

// The numbers around the members that are none of them.
std::vector<gint64> nonMembers(const std::set<gint64>& members) {
  std::vector<gint64> numbers;
  const gint64 past = members.empty() ? 1 : *members.rbegin() + 1;
  for (gint64 n : {gint64{0}, past, gint64{-1}, gint64{100}, gint64{INT32_MIN}, gint64{INT32_MAX}}) {
    if (members.count(n) == 0 && std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
  }
  return numbers;
}

// The enumeration (not flags) a type names, or nullptr; the caller releases it.
GIEnumInfo* enumerationOf(GITypeInfo* type) {
  if (g_type_info_get_tag(type) != GI_TYPE_TAG_INTERFACE) return nullptr;
  GIBaseInfo* iface = g_type_info_get_interface(type);
  if (g_base_info_get_type(iface) == GI_INFO_TYPE_ENUM) return reinterpret_cast<GIEnumInfo*>(iface);
  g_base_info_unref(iface);
  return nullptr;
}

void addOperationSites(std::vector<EnumerationSite>& found) {
  const std::set<std::string> byHand = operationsBoundByHand();
  for (const Operation& op : gtkOperations()) {
    if (byHand.count(op.symbol) != 0 || !callableWithStandIns(op)) continue;
    for (const Slot& slot : slotsOf(op)) {
      if (g_arg_info_get_direction(slot.arg) != GI_DIRECTION_IN || slot.described) continue;
      GIEnumInfo* info = enumerationOf(slot.type);
      if (info == nullptr) continue;
      const std::set<gint64> members = membersOf(info);
      EnumerationSite site{{op.symbol, slot.name}, &op, "", op.ownerType(), g_enum_info_get_storage_type(info),
                           nonMembers(members), members.empty() ? 0 : *members.begin()};
      g_base_info_unref(info);
      found.push_back(site);
    }
  }
}

void addPropertySites(std::vector<EnumerationSite>& found) {
  forEachProperty([&](GIBaseInfo* owner, GIPropertyInfo* property) {
    const GParamFlags flags = g_property_info_get_flags(property);
    const GType type = typeOf(owner);
    if ((flags & G_PARAM_WRITABLE) == 0 || G_TYPE_IS_INTERFACE(type) || instancesOf(type, 1).empty()) return;
    GITypeInfo* valueType = g_property_info_get_type(property);
    if (GIEnumInfo* info = enumerationOf(valueType)) {
      const std::set<gint64> members = membersOf(info);
      const std::string name = g_base_info_get_name(property);
      found.push_back(EnumerationSite{{std::string(g_type_name(type)) + ":" + name, "-"}, nullptr, name, type,
                                      GI_TYPE_TAG_INT32, nonMembers(members), *members.begin()});
      g_base_info_unref(info);
    }
    g_base_info_unref(valueType);
  });
}

std::vector<EnumerationSite> sites() {
  std::vector<EnumerationSite> found;
  addOperationSites(found);
  addPropertySites(found);
  return found;
}

// What makes GTK use what it stored: a widget shown in a window of its own
// (unless it is one), measured, drawn, and given the main loop's turns.
void use(GObject* object) {
  if (!GTK_IS_WIDGET(object)) {
    while (gtk_events_pending()) gtk_main_iteration();
    return;
  }
  GtkWidget* widget = GTK_WIDGET(object);
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  if (!gtk_widget_is_toplevel(top) && gtk_widget_get_parent(widget) == nullptr) {
    top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(top), widget);
  }
  gtk_widget_show_all(top);
  GtkRequisition minimum, natural;
  gtk_widget_get_preferred_size(widget, &minimum, &natural);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(top, cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  for (int round = 0; round < 100 && gtk_events_pending(); ++round) gtk_main_iteration();
  if (GTK_IS_WINDOW(top)) gtk_widget_destroy(top);
}

// A constructor or function that answers an object, which the census then uses.
bool returnsObject(const Operation& op) {
  GITypeInfo* type = g_callable_info_get_return_type(op.info);
  bool object = false;
  if (g_type_info_get_tag(type) == GI_TYPE_TAG_INTERFACE) {
    GIBaseInfo* iface = g_type_info_get_interface(type);
    object = g_base_info_get_type(iface) == GI_INFO_TYPE_OBJECT;
    g_base_info_unref(iface);
  }
  g_base_info_unref(type);
  return object;
}

// A style and a cairo context for the drawing functions of the old style
// API, which the zero-filled stand-ins cannot draw with; none for other
// arguments.
std::optional<GIArgument> drawingStandIn(const Slot& slot, bool making) {
  if (g_type_info_get_tag(slot.type) != GI_TYPE_TAG_INTERFACE) return std::nullopt;
  GIBaseInfo* iface = g_type_info_get_interface(slot.type);
  const std::string name = std::string(g_base_info_get_namespace(iface)) + "." + g_base_info_get_name(iface);
  g_base_info_unref(iface);
  GIArgument value{};
  if (name == "cairo.Context") {
    value.v_pointer = making ? cairo_create(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64)) : value.v_pointer;
  } else if (name == "Gtk.Style") {
    value.v_pointer = making ? gtk_widget_get_style(gtk_label_new("x")) : value.v_pointer;
  } else {
    return std::nullopt;
  }
  if (!making) value.v_pointer = reinterpret_cast<gpointer>(1);
  return value;
}

GIArgument numberArgument(GITypeTag storage, gint64 number) {
  GIArgument value{};
  switch (storage) {
    case GI_TYPE_TAG_UINT32: value.v_uint32 = static_cast<guint32>(number); break;
    default: value.v_int32 = static_cast<gint32>(number); break;
  }
  return value;
}

// One call of the site with `number`, and the use of what it changed.
void tryNumber(const EnumerationSite& s, gint64 number) {
  if (s.op == nullptr) {
    const GType type = instancesOf(s.owner, 1).front();
    auto* objectClass = static_cast<GObjectClass*>(g_type_class_ref(type));
    GParamSpec* spec = g_object_class_find_property(objectClass, s.property.c_str());
    GValue value = G_VALUE_INIT;
    g_value_init(&value, spec->value_type);
    // Stored as it is: g_value_set_enum takes any number too.
    value.data[0].v_long = number;
    const char* name = s.property.c_str();
    GObject* receiver = nullptr;
    if ((spec->flags & G_PARAM_CONSTRUCT_ONLY) != 0) {
      receiver = static_cast<GObject*>(g_object_new_with_properties(type, 1, &name, &value));
      if (g_object_is_floating(receiver)) g_object_ref_sink(receiver);
    } else {
      receiver = makeInstance(type);
      g_object_set_property(receiver, name, &value);
    }
    use(receiver);
    return;
  }
  const Operation& op = *s.op;
  GObject* receiver = op.isMethod() ? makeInstance(instancesOf(op.ownerType(), 1).front()) : nullptr;
  Supply supply = [&](const Slot& slot, bool making) -> std::optional<GIArgument> {
    if (slot.name == s.site.second) return numberArgument(s.storage, number);
    return drawingStandIn(slot, making);
  };
  Prepared prepared = prepare(op, supply);
  GIArgument result{};
  invoke(op, receiver, prepared, result);
  if (receiver == nullptr && returnsObject(op) && result.v_pointer != nullptr) {
    receiver = G_OBJECT(result.v_pointer);
    if (g_object_is_floating(receiver)) g_object_ref_sink(receiver);
  }
  use(receiver);
}

void attempt(const EnumerationSite& s, bool control) {
  armCriticals();
  if (control) {
    tryNumber(s, s.member);
    return;
  }
  for (gint64 number : s.numbers) {
    note(std::to_string(number));
    tryNumber(s, number);
  }
}

// The enumeration property a setter of the same class is named for
// (gtk_info_bar_set_message_type writes "message-type"), as a site.
std::optional<Site> propertyOfSetter(const std::vector<EnumerationSite>& all, const EnumerationSite& setter) {
  const std::string name = g_base_info_get_name(setter.op->info);
  for (const EnumerationSite& site : all) {
    if (site.op != nullptr || site.owner != setter.op->ownerType()) continue;
    std::string written = "set_" + site.property;
    std::replace(written.begin(), written.end(), '-', '_');
    if (written == name) return site.site;
  }
  return std::nullopt;
}

// Sites to a child: most calls finish, and starting GTK costs more.
constexpr std::size_t sitesPerChild = 8;

TEST(Census, EnumerationGuardsEveryOperationThatCannotKeepANumberNoMemberHas) {
  const std::vector<EnumerationSite> all =
      thisShard(sites(), [](const EnumerationSite& site) { return site.site.first; });
  Findings findings;
  findings.rule = "enumeration";
  std::size_t numbers = 0;
  for (const EnumerationSite& site : all) numbers += site.numbers.size();
  const auto outcomes = runBatched(all.size(), sitesPerChild, [&](std::size_t i) { attempt(all[i], false); });
  std::vector<Site> keys;
  for (const EnumerationSite& site : all) keys.push_back(site.site);
  std::vector<Suspect> suspects;
  const std::vector<std::size_t> suspected = fileBatched(findings, keys, outcomes, suspects);
  const auto controlled =
      runBatched(suspected.size(), sitesPerChild, [&](std::size_t i) { attempt(all[suspected[i]], true); });
  const auto anyway = settleAgainstControls(findings, suspects, asControls(controlled));
  // GLib keeps a property's old value on such a number with a warning; a
  // property whose setter GTK fails on later meets the setter's refusal.
  for (const EnumerationSite& site : all) {
    if (site.op == nullptr || !site.op->isMethod() || findings.misbehaving.count(site.site) == 0) continue;
    if (const auto property = propertyOfSetter(all, site)) findings.misbehaving[*property] = "set by " + site.site.first;
  }
  std::set<std::string> operations;
  std::size_t properties = 0;
  for (const EnumerationSite& site : all) {
    if (site.op != nullptr) operations.insert(site.site.first);
    properties += site.op == nullptr ? 1 : 0;
  }
  std::cout << "enumeration sites: " << all.size() << " (" << all.size() - properties << " arguments of "
            << operations.size() << " operations, " << properties << " properties), " << numbers
            << " numbers tried\n";
  printSites("sites that misbehave with a member as well", anyway);
  expectAgreement(findings);
}

}  // namespace
