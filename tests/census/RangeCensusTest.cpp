// Which operations GTK cannot give a number far outside what it means:
// every integer and enumeration argument of every operation (but those the
// library binds by hand), on a fresh instance of the operation's class with
// every flag set and every text filled in, given a large negative number, a large
// positive one, and for an enumeration or flags a value it does not define.
// An integer list (column numbers, indices) is given one element, with the
// same numbers. A crash or a hang counts only where the same call with the
// ordinary stand-in numbers finishes. The lengths of arrays are the arrays' own.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Arguments.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

struct NumberSite {
  const Operation* op = nullptr;
  std::string argument;
  GITypeTag storage = GI_TYPE_TAG_VOID;  // the C type the number is passed as
  bool enumeration = false;              // an enumeration's or flags' value
  bool element = false;                  // the one element of a list
  std::string length;                    // the list's length argument, if it has one
};

struct Attempt {
  const NumberSite* site;
  gint64 value;
  bool control;  // the ordinary stand-ins, the number included
};

bool isInteger(GITypeTag tag) { return tag >= GI_TYPE_TAG_INT8 && tag <= GI_TYPE_TAG_UINT64; }

bool isSigned(GITypeTag tag) {
  return tag == GI_TYPE_TAG_INT8 || tag == GI_TYPE_TAG_INT16 || tag == GI_TYPE_TAG_INT32 || tag == GI_TYPE_TAG_INT64;
}

// The integer type an argument is passed as, with whether it is an
// enumeration's; GI_TYPE_TAG_VOID for any other argument.
std::pair<GITypeTag, bool> numberType(const Slot& slot) {
  const GITypeTag tag = g_type_info_get_tag(slot.type);
  if (isInteger(tag)) return {tag, false};
  if (tag != GI_TYPE_TAG_INTERFACE) return {GI_TYPE_TAG_VOID, false};
  GIBaseInfo* iface = g_type_info_get_interface(slot.type);
  const GIInfoType kind = g_base_info_get_type(iface);
  std::pair<GITypeTag, bool> found{GI_TYPE_TAG_VOID, false};
  if (kind == GI_INFO_TYPE_ENUM || kind == GI_INFO_TYPE_FLAGS) {
    found = {g_enum_info_get_storage_type(reinterpret_cast<GIEnumInfo*>(iface)), true};
  }
  g_base_info_unref(iface);
  return found;
}

// The integer type of a list's elements, with its length argument; a list
// GTK takes over, of bytes or of any other element gives GI_TYPE_TAG_VOID.
std::pair<GITypeTag, std::string> listElementType(const Operation& op, const Slot& slot) {
  if (g_type_info_get_tag(slot.type) != GI_TYPE_TAG_ARRAY || g_type_info_get_array_type(slot.type) != GI_ARRAY_TYPE_C ||
      g_arg_info_get_ownership_transfer(slot.arg) != GI_TRANSFER_NOTHING) {
    return {GI_TYPE_TAG_VOID, ""};
  }
  GITypeInfo* element = g_type_info_get_param_type(slot.type, 0);
  const GITypeTag tag = g_type_info_get_tag(element);
  g_base_info_unref(element);
  // Bytes are data (a style sheet), not numbers GTK counts or indexes by.
  if (!isInteger(tag) || tag == GI_TYPE_TAG_INT8 || tag == GI_TYPE_TAG_UINT8) return {GI_TYPE_TAG_VOID, ""};
  const int length = g_type_info_get_array_length(slot.type);
  return {tag, length >= 0 ? slotsOf(op)[static_cast<std::size_t>(length)].name : ""};
}

std::vector<NumberSite> sites() {
  const std::set<std::string> byHand = operationsBoundByHand();
  std::vector<NumberSite> found;
  for (const Operation& op : gtkOperations()) {
    if (byHand.count(op.symbol) != 0 || !callableWithStandIns(op)) continue;
    for (const Slot& slot : slotsOf(op)) {
      if (g_arg_info_get_direction(slot.arg) != GI_DIRECTION_IN || slot.described) continue;
      const auto [storage, enumeration] = numberType(slot);
      if (storage != GI_TYPE_TAG_VOID) found.push_back(NumberSite{&op, slot.name, storage, enumeration, false, ""});
      const auto [elementStorage, length] = listElementType(op, slot);
      if (elementStorage != GI_TYPE_TAG_VOID) {
        found.push_back(NumberSite{&op, slot.name, elementStorage, false, true, length});
      }
    }
  }
  return found;
}

// The numbers tried: far below and far above anything GTK counts or
// indexes, and a value no enumeration or set of flags defines.
std::vector<gint64> valuesFor(const NumberSite& site) {
  std::vector<gint64> values{1 << 30};
  if (isSigned(site.storage)) values.push_back(-(1 << 30));
  if (site.enumeration) values.push_back(0x3fff);
  return values;
}

// A receiver with something to count and index: every flag a program may
// set turned on, every text given a few characters (a label that is
// selectable and has text, say), and a store a column of texts.
void prime(GObject* receiver) {
  GType text = G_TYPE_STRING;
  if (GTK_IS_LIST_STORE(receiver)) gtk_list_store_set_column_types(GTK_LIST_STORE(receiver), 1, &text);
  if (GTK_IS_TREE_STORE(receiver)) gtk_tree_store_set_column_types(GTK_TREE_STORE(receiver), 1, &text);
  guint count = 0;
  GParamSpec** properties = g_object_class_list_properties(G_OBJECT_GET_CLASS(receiver), &count);
  for (guint i = 0; i < count; ++i) {
    GParamSpec* p = properties[i];
    if ((p->flags & G_PARAM_WRITABLE) == 0 || (p->flags & G_PARAM_CONSTRUCT_ONLY) != 0 || (p->flags & G_PARAM_DEPRECATED) != 0) continue;
    if (p->value_type == G_TYPE_BOOLEAN) g_object_set(receiver, p->name, TRUE, nullptr);
    if (p->value_type == G_TYPE_STRING) g_object_set(receiver, p->name, "xxxxx", nullptr);
  }
  g_free(properties);
}

// A number at the width of `storage`, in a GIArgument or (at its start) in
// an array's first element.
void store(void* into, GITypeTag storage, gint64 value) {
  switch (storage) {
    case GI_TYPE_TAG_INT8: *static_cast<gint8*>(into) = static_cast<gint8>(value); break;
    case GI_TYPE_TAG_UINT8: *static_cast<guint8*>(into) = static_cast<guint8>(value); break;
    case GI_TYPE_TAG_INT16: *static_cast<gint16*>(into) = static_cast<gint16>(value); break;
    case GI_TYPE_TAG_UINT16: *static_cast<guint16*>(into) = static_cast<guint16>(value); break;
    case GI_TYPE_TAG_INT32: *static_cast<gint32*>(into) = static_cast<gint32>(value); break;
    case GI_TYPE_TAG_UINT32: *static_cast<guint32*>(into) = static_cast<guint32>(value); break;
    case GI_TYPE_TAG_UINT64: *static_cast<guint64*>(into) = static_cast<guint64>(value); break;
    default: *static_cast<gint64*>(into) = value; break;
  }
}

std::string attempt(const Attempt& a) {
  const Operation& op = *a.site->op;
  GObject* receiver = op.isMethod() ? makeInstance(instancesOf(op.ownerType(), 1).front()) : nullptr;
  if (receiver != nullptr) prime(receiver);
  Supply supply = [&](const Slot& slot, bool making) -> std::optional<GIArgument> {
    GIArgument value{};
    if (a.site->element && slot.name == a.site->length) {
      // One element, with the ordinary number in the control; the arrays
      // that share the length are zero-filled storage of several elements.
      store(&value, g_type_info_get_tag(slot.type), 1);
      return value;
    }
    if (slot.name != a.site->argument) return std::nullopt;
    if (a.site->element) {
      // An element and a zero after it, for a list without a length.
      value.v_pointer = making ? g_malloc0(256) : reinterpret_cast<gpointer>(1);
      if (making) store(value.v_pointer, a.site->storage, a.control ? 0 : a.value);
      return value;
    }
    if (a.control) return std::nullopt;
    store(&value, a.site->storage, a.value);
    return value;
  };
  return callCounted(op, receiver, supply);
}

std::vector<Outcome> run(const std::vector<Attempt>& attempts) {
  return runEach(attempts.size(), [&](std::size_t i) { return attempt(attempts[i]); });
}

TEST(Census, RangeGuardsEveryOperationThatCannotTakeAFarNumber) {
  const std::vector<NumberSite> all = thisShard(sites(), [](const NumberSite& site) { return site.op->symbol; });
  std::vector<Attempt> attempts;
  for (const NumberSite& site : all) {
    for (gint64 value : valuesFor(site)) attempts.push_back(Attempt{&site, value, false});
  }
  const auto outcomes = run(attempts);
  Findings findings;
  findings.rule = "range";
  // A text's length is checked against the text, and a builder's failure is
  // raised, before GTK could take either; an enumeration's number is refused
  // for being none of its members.
  findings.insteadRules = {"length", "abort", "enumeration"};
  std::vector<Attempt> controls;
  std::vector<Suspect> suspects;
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    const Attempt& a = attempts[i];
    const Outcome& o = outcomes[i];
    const Site site{a.site->op->symbol, a.site->argument};
    findings.covered.insert(site);
    if (o.misbehaved()) findings.troubled.insert(site);
    if (!o.finished()) {
      controls.push_back(Attempt{a.site, a.value, true});
      suspects.push_back(Suspect{site, std::to_string(a.value) + ": " + o.describe()});
    }
  }
  // A call that crashes with the ordinary numbers too is not the number's.
  const auto anyway = settleAgainstControls(findings, suspects, run(controls));
  std::map<Site, std::string> elements;
  for (const NumberSite& site : all) {
    if (site.element) elements[{site.op->symbol, site.argument}] = "";
  }
  std::cout << "number sites: " << all.size() << ", " << attempts.size() << " calls\n";
  printSites("of them elements of integer lists", elements);
  printSites("sites that misbehave with the ordinary numbers as well", anyway);
  expectAgreement(findings);
}

// A store's cell setter: a method of a model class (a class that is a tree
// model) that writes into a row it is given.
bool setsCells(const Operation& op) {
  const GType owner = op.ownerType();
  if (!op.isMethod() || !G_TYPE_IS_CLASSED(owner) || !g_type_is_a(owner, GTK_TYPE_TREE_MODEL)) return false;
  const std::string name = g_base_info_get_name(op.info);
  if (name.rfind("set", 0) != 0 && name.rfind("insert_with_values", 0) != 0) return false;
  for (const Slot& slot : slotsOf(op)) {
    if (g_type_info_get_tag(slot.type) != GI_TYPE_TAG_INTERFACE) continue;
    GIBaseInfo* iface = g_type_info_get_interface(slot.type);
    const bool row = typeOf(iface) == GTK_TYPE_TREE_ITER;
    g_base_info_unref(iface);
    if (row) return true;
  }
  return false;
}

// A column GTK is given beside a value reaches its type table unchecked
// (GTK reads past it) or meets only a critical: every cell setter of every
// store refuses a column the store lacks, whether it takes one or a list.
TEST(Census, RangeGuardsTheColumnOfEveryCellSetter) {
  const auto guards = guardsOf("range");
  if (!guards) GTEST_SKIP() << "no table of guards beside the generated units";
  std::set<Site> columns;
  for (const Operation& op : gtkOperations()) {
    if (!setsCells(op)) continue;
    for (const Slot& slot : slotsOf(op)) {
      if (slot.name == "column" || slot.name == "columns") columns.insert(Site{op.symbol, slot.name});
    }
  }
  std::map<Site, std::string> unguarded;
  for (const Site& site : columns) {
    if (guards->count(site) == 0) unguarded[site] = "";
  }
  printSites("cell setters' columns without the guard", unguarded);
  std::cout << "cell setters' column arguments: " << columns.size() << "\n";
  EXPECT_GE(columns.size(), 6u);
  EXPECT_TRUE(unguarded.empty());
}

}  // namespace
