// Whether GTK hands over what its typelib says: every method that takes
// nothing but its receiver and answers an object, and every readable object
// property, read twice on fresh instances of up to two classes and each
// result dropped as the transfer says. The result's reference count after the
// second read must equal the count after the first: a drop is a reference GTK
// never gave (the library must take its own), a rise a reference it gave
// although the typelib says it lends.
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <algorithm>

#include "Arguments.hpp"
#include "Batches.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

struct Reader {
  const Operation* op = nullptr;  // nullptr for a property
  std::string property;
  std::string site;
  GType owner = G_TYPE_NONE;
  bool handsOver = false;  // the caller owns the result
  // A widget's getter of a widget it lends: the library takes its result
  // with a plain reference, which is sound only if GTK never answers one
  // it made floating for the caller.
  bool lendsHeldWidget = false;
};

bool widgetTyped(GITypeInfo* type) {
  GIBaseInfo* iface = g_type_info_get_interface(type);
  const bool widget = g_base_info_get_type(iface) == GI_INFO_TYPE_OBJECT &&
                      g_type_is_a(g_registered_type_info_get_g_type(iface), GTK_TYPE_WIDGET);
  g_base_info_unref(iface);
  return widget;
}

bool objectTyped(GITypeInfo* type) {
  if (g_type_info_get_tag(type) != GI_TYPE_TAG_INTERFACE) return false;
  GIBaseInfo* iface = g_type_info_get_interface(type);
  const GIInfoType kind = g_base_info_get_type(iface);
  g_base_info_unref(iface);
  return kind == GI_INFO_TYPE_OBJECT || kind == GI_INFO_TYPE_INTERFACE;
}

std::vector<Reader> readers() {
  std::vector<Reader> found;
  for (const Operation& op : gtkOperations()) {
    const GType owner = op.ownerType();
    if (!op.isMethod() || owner == G_TYPE_NONE || !(G_TYPE_IS_OBJECT(owner) || G_TYPE_IS_INTERFACE(owner))) continue;
    if (g_callable_info_get_n_args(op.info) != 0 || g_callable_info_can_throw_gerror(op.info)) continue;
    if (waitsForAnswer(op)) continue;
    GITypeInfo* result = g_callable_info_get_return_type(op.info);
    if (objectTyped(result)) {
      Reader r;
      r.op = &op;
      r.site = op.symbol;
      r.owner = owner;
      r.handsOver = g_callable_info_get_caller_owns(op.info) == GI_TRANSFER_EVERYTHING;
      r.lendsHeldWidget = !r.handsOver && g_type_is_a(owner, GTK_TYPE_WIDGET) &&
                          std::string(g_base_info_get_name(op.info)).rfind("get_", 0) == 0 && widgetTyped(result);
      found.push_back(r);
    }
    g_base_info_unref(result);
  }
  for (GIBaseInfo* info : gtkObjectTypes()) {
    const bool isObject = g_base_info_get_type(info) == GI_INFO_TYPE_OBJECT;
    const int count = isObject ? g_object_info_get_n_properties(info) : g_interface_info_get_n_properties(info);
    for (int i = 0; i < count; ++i) {
      GIPropertyInfo* property = isObject ? g_object_info_get_property(info, i) : g_interface_info_get_property(info, i);
      GITypeInfo* type = g_property_info_get_type(property);
      if ((g_property_info_get_flags(property) & G_PARAM_READABLE) != 0 && objectTyped(type)) {
        Reader r;
        r.property = g_base_info_get_name(property);
        r.site = std::string(g_type_name(typeOf(info))) + ":" + r.property;
        r.owner = typeOf(info);
        r.handsOver = true;  // a property's value is always copied out
        found.push_back(r);
      }
      g_base_info_unref(type);
      g_base_info_unref(property);
    }
  }
  return found;
}

// Something to set where a fresh receiver holds no object yet: an instance
// of the setter's argument type, or of a class that has it.
GObject* standInFor(GType type) {
  if (g_type_is_a(PANGO_TYPE_FONT_MAP, type)) return G_OBJECT(pango_cairo_font_map_new());
  const auto made = instancesOf(type, 1);
  return made.empty() ? nullptr : makeInstance(made.front());
}

// Gives a fresh receiver an object to answer: calls the setter that goes with
// the getter (set_font_map for get_font_map) with a stand-in.
void provide(const Reader& r, GObject* receiver) {
  std::string name = g_base_info_get_name(r.op->info);
  if (name.rfind("get_", 0) != 0) return;
  name.replace(0, 3, "set");
  GIBaseInfo* owner = r.op->owner;
  GIFunctionInfo* setter = g_base_info_get_type(owner) == GI_INFO_TYPE_OBJECT
                               ? g_object_info_find_method(owner, name.c_str())
                               : g_interface_info_find_method(owner, name.c_str());
  if (setter == nullptr) return;
  Operation set{setter, owner, g_function_info_get_symbol(setter)};
  const std::vector<Slot> slots = slotsOf(set);
  if (slots.size() != 1 || slots[0].objectType == G_TYPE_NONE) return;
  GObject* value = standInFor(slots[0].objectType);
  if (value == nullptr) return;
  Prepared prepared;
  GIArgument argument{};
  argument.v_pointer = value;
  prepared.in.push_back(argument);
  GIArgument result{};
  invoke(set, receiver, prepared, result);
}

GObject* read(const Reader& r, GObject* receiver) {
  if (r.op == nullptr) {
    GObject* value = nullptr;
    g_object_get(receiver, r.property.c_str(), &value, nullptr);
    return value;
  }
  Prepared none;
  GIArgument result{};
  invoke(*r.op, receiver, none, result);
  return static_cast<GObject*>(result.v_pointer);
}

// Reads, keeps the result alive with a reference of its own (so that a
// second read cannot meet a new object at the same address), drops what the
// read gave, and answers the count GTK and the receiver hold: all but the
// census's own references, one per read of that object.
guint countAfterRead(const Reader& r, GObject* receiver, GObject*& result, guint ownReferences) {
  result = read(r, receiver);
  if (result == nullptr) return 0;
  g_object_ref(result);
  if (r.handsOver) g_object_unref(result);
  return result->ref_count - ownReferences;
}

std::string attempt(const Reader& r, GType receiverType) {
  GObject* receiver = makeInstance(receiverType);
  GObject* first = read(r, receiver);
  if (first == nullptr && r.op != nullptr) provide(r, receiver);
  if (first != nullptr && r.handsOver) g_object_unref(first);
  armCriticals();
  GObject* object = nullptr;
  const guint before = countAfterRead(r, receiver, object, 1);
  if (object == nullptr) return "none";
  // Held by the census's reference now: floating only if GTK made it so.
  if (r.lendsHeldWidget && g_object_is_floating(object)) return "floating";
  GObject* again = nullptr;
  const guint after = countAfterRead(r, receiver, again, 2);
  if (again != object) return "fresh";
  if (after < before) return "drop " + std::to_string(before) + " to " + std::to_string(after);
  if (after > before) return "rise " + std::to_string(before) + " to " + std::to_string(after);
  return "kept";
}

// A call costs far less than starting GTK for it: several run in a child,
// and one that misbehaves there is judged alone (runEachBatched).
constexpr std::size_t callsPerChild = 8;

TEST(Census, OwnReferenceGuardsEveryResultGtkDoesNotHandOver) {
  const std::vector<Reader> all = readers();
  std::vector<std::pair<const Reader*, GType>> attempts;
  for (const Reader& r : all) {
    for (GType receiver : instancesOf(r.owner, 2)) attempts.emplace_back(&r, receiver);
  }
  const auto outcomes = runEachBatched(attempts.size(), callsPerChild,
                                       [&](std::size_t i) { return attempt(*attempts[i].first, attempts[i].second); });
  Findings findings;
  findings.rule = "own-reference";
  findings.byOperation = true;
  std::map<Site, std::string> leaks, unjudged, floating;
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    const Site site{attempts[i].first->site, "-"};
    const Outcome& o = outcomes[i];
    const std::string where = std::string("on ") + g_type_name(attempts[i].second) + ": ";
    if (!o.finished()) {
      unjudged[site] = where + o.describe();
      findings.troubled.insert(site);
      continue;
    }
    if (o.report == "none") continue;
    if (o.report == "floating") floating[site] = where + o.report;
    findings.covered.insert(site);
    if (!o.criticals.empty()) findings.troubled.insert(site);
    if (o.report.rfind("drop", 0) == 0) findings.misbehaving[site] = where + o.report;
    if (o.report.rfind("rise", 0) == 0) leaks[site] = where + o.report;
  }
  for (const Site& site : findings.covered) unjudged.erase(site);
  std::cout << "object readers: " << all.size() << ", " << attempts.size() << " calls, " << findings.covered.size()
            << " answered an object\n";
  std::cout << unjudged.size() << " readers misbehaved before they could be judged:\n";
  for (const auto& [site, detail] : unjudged) std::cout << "  " << site.first << "\t" << detail << "\n";
  EXPECT_TRUE(leaks.empty()) << [&] {
    std::string text = "results GTK hands over although the typelib says it lends them:\n";
    for (const auto& [site, detail] : leaks) text += "  " + site.first + "\t" + detail + "\n";
    return text;
  }();
  EXPECT_TRUE(floating.empty()) << [&] {
    std::string text = "widgets a widget's getter answers floating, which the library takes with a plain reference:\n";
    for (const auto& [site, detail] : floating) text += "  " + site.first + "\t" + detail + "\n";
    return text;
  }();
  expectAgreement(findings);
}

}  // namespace
