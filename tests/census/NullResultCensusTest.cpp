// Which results GTK gives as NULL in ordinary use: every getter (a method
// named get_...) and every property read of a text, list, object or record,
// on fresh instances as a program makes them, by the class's or record's own
// constructor given nothing it may go without (absent where allowed, else
// the census's stand-ins), and on the start of an empty text buffer, with
// zeros for positions; a widget argument of a container is made its child
// first, a place with nothing set. A call that answers NULL without a
// critical is GTK's ordinary "none": the binding must give such a result as
// optional (the table of departures, where the GIR does not say so) unless
// the table keeps its failure, with how the program asks first.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "Arguments.hpp"
#include "Binding.hpp"
#include "Batches.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

// NULLs the library answers with its failure all the same, as the guide
// says with how to ask first: the rows the table keeps as failures (a value
// the program sets, or one it asks another operation about first), and every
// property getter accessor whose getter method's result is plain, which
// fails as that method does.
bool keptFailure(const std::string& site) {
  static const std::set<std::string> rows = keptFailuresByTable();
  return site.find(':') != std::string::npos || rows.count(site) != 0;
}

// Rows of the table for a NULL GTK's own documentation gives in a state no
// fresh instance is in (a font selection with no font selected): never
// needless for want of one here.
const std::set<std::string> documentedNulls = {"gtk_font_selection_get_font_name",
                                               "gtk_font_selection_dialog_get_font_name"};

// A receiver of a getter.
struct Receiver {
  enum class Kind { Made, TextIter };
  Kind kind = Kind::Made;
  const Operation* make = nullptr;  // the constructor
};

struct ResultSite {
  std::string name;                 // the C function, or "CType:property"
  const Operation* getter = nullptr;
  std::string property;             // GTK's name, for a property read
  std::vector<Receiver> receivers;
};

// A value that may be absent: a text, an array, an object, or a record or
// union given by pointer.
bool mayBeAbsent(GITypeInfo* type) {
  switch (g_type_info_get_tag(type)) {
    case GI_TYPE_TAG_UTF8:
    case GI_TYPE_TAG_FILENAME: return true;
    case GI_TYPE_TAG_ARRAY: return g_type_info_get_array_type(type) == GI_ARRAY_TYPE_C;
    case GI_TYPE_TAG_INTERFACE: {
      GIBaseInfo* iface = g_type_info_get_interface(type);
      const GIInfoType kind = g_base_info_get_type(iface);
      g_base_info_unref(iface);
      if (kind == GI_INFO_TYPE_OBJECT || kind == GI_INFO_TYPE_INTERFACE) return true;
      return (kind == GI_INFO_TYPE_STRUCT || kind == GI_INFO_TYPE_BOXED || kind == GI_INFO_TYPE_UNION) &&
             g_type_info_is_pointer(type);
    }
    default: return false;
  }
}

// A text iterator argument has no stand-in: a zero-filled one belongs to no
// buffer, and GTK follows it.
bool takesTextIterator(const Operation& op) {
  for (const Slot& slot : slotsOf(op)) {
    if (g_arg_info_get_direction(slot.arg) != GI_DIRECTION_OUT && isRecordOf(slot.type, GTK_TYPE_TEXT_ITER)) return true;
  }
  return false;
}

bool isGetter(const Operation& op) {
  if (!op.isMethod() || std::string(g_base_info_get_name(op.info)).rfind("get_", 0) != 0) return false;
  GITypeInfo* result = g_callable_info_get_return_type(op.info);
  const bool absent = mayBeAbsent(result);
  g_base_info_unref(result);
  return absent && !waitsForAnswer(op) && !takesTextIterator(op) && callable(op, {});
}

// Nothing for what a constructor may go without.
std::optional<GIArgument> absentWherever(const Slot& slot, bool) {
  const GITypeTag tag = g_type_info_get_tag(slot.type);
  const bool pointer = tag == GI_TYPE_TAG_UTF8 || tag == GI_TYPE_TAG_FILENAME || tag == GI_TYPE_TAG_ARRAY ||
                       (tag == GI_TYPE_TAG_INTERFACE && g_type_info_is_pointer(slot.type));
  if (!slot.nullable || !pointer) return std::nullopt;
  GIArgument none{};
  none.v_pointer = nullptr;
  return none;
}

// The constructor a program makes an instance of `type` with: the one
// named "new" if it can be called, or else the first that can.
const Operation* constructorOf(GType type) {
  const Operation* found = nullptr;
  for (const Operation& op : gtkOperations()) {
    if (op.owner == nullptr || (g_function_info_get_flags(op.info) & GI_FUNCTION_IS_CONSTRUCTOR) == 0) continue;
    if (op.ownerType() != type || waitsForAnswer(op) || !callable(op, absentWherever)) continue;
    if (std::string(g_base_info_get_name(op.info)) == "new") return &op;
    if (found == nullptr) found = &op;
  }
  return found;
}

// Up to `most` classes that are `type` and that a program makes with a
// constructor, each with it.
std::vector<Receiver> madeAs(GType type, std::size_t most) {
  std::vector<Receiver> receivers;
  for (GType t : instancesOf(type, 64)) {
    if (receivers.size() == most) break;
    if (const Operation* make = constructorOf(t)) receivers.push_back({Receiver::Kind::Made, make});
  }
  return receivers;
}

std::vector<Receiver> receiversOf(const Operation& op) {
  const GType owner = op.ownerType();
  if (owner == GTK_TYPE_TEXT_ITER) return {Receiver{Receiver::Kind::TextIter}};
  if (owner != G_TYPE_NONE && G_TYPE_IS_BOXED(owner)) {
    if (const Operation* make = constructorOf(owner)) return {Receiver{Receiver::Kind::Made, make}};
    return {};
  }
  if (owner == G_TYPE_NONE || (!G_TYPE_IS_CLASSED(owner) && !G_TYPE_IS_INTERFACE(owner))) return {};
  return madeAs(owner, G_TYPE_IS_INTERFACE(owner) ? 2 : 1);
}

// Whether the binding fails on a NULL there, or gives it as optional by
// the table: the sites worth asking GTK about.
bool asked(ResultForm form) { return form == ResultForm::Plain || form == ResultForm::OptionalByTable; }

std::vector<ResultSite> sites() {
  std::vector<ResultSite> found;
  for (const Operation& op : gtkOperations()) {
    if (!asked(resultForm(op.symbol)) || !isGetter(op)) continue;
    ResultSite site{op.symbol, &op, "", receiversOf(op)};
    if (!site.receivers.empty()) found.push_back(site);
  }
  forEachProperty([&](GIBaseInfo* owner, GIPropertyInfo* property) {
    const GParamFlags flags = g_property_info_get_flags(property);
    GITypeInfo* type = g_property_info_get_type(property);
    const bool absent = mayBeAbsent(type);
    g_base_info_unref(type);
    const std::string cType = g_type_name(typeOf(owner));
    const std::string name = g_base_info_get_name(property);
    if ((flags & G_PARAM_READABLE) == 0 || !absent || !asked(propertyReadForm(cType, name))) return;
    const std::vector<Receiver> receivers = madeAs(typeOf(owner), 2);
    if (!receivers.empty()) found.push_back(ResultSite{cType + ":" + name, nullptr, name, receivers});
  });
  return found;
}

// In the child: the receiver, made before criticals count.
gpointer makeReceiver(const Receiver& r) {
  if (r.kind == Receiver::Kind::TextIter) {
    GtkTextBuffer* buffer = gtk_text_buffer_new(nullptr);
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(buffer, &start);
    return gtk_text_iter_copy(&start);  // the buffer stays for the child's life
  }
  Prepared prepared = prepare(*r.make, absentWherever);
  GIArgument made{};
  invoke(*r.make, nullptr, prepared, made);
  if (made.v_pointer != nullptr && G_IS_INITIALLY_UNOWNED(made.v_pointer)) g_object_ref_sink(made.v_pointer);
  return made.v_pointer;
}

// The first widget a container's getter is given is made the container's
// child first: the getter then asks about a child with nothing set.
Supply childOf(gpointer receiver) {
  auto added = std::make_shared<bool>(false);
  return [receiver, added](const Slot& slot, bool making) -> std::optional<GIArgument> {
    if (!making || *added || receiver == nullptr || !G_TYPE_CHECK_INSTANCE_TYPE(receiver, GTK_TYPE_CONTAINER)) {
      return std::nullopt;
    }
    const bool widget = g_type_is_a(GTK_TYPE_WIDGET, slot.objectType) || g_type_is_a(slot.objectType, GTK_TYPE_WIDGET);
    if (slot.objectType == G_TYPE_NONE || !widget) return std::nullopt;
    const auto made = instancesOf(slot.objectType, 1);
    if (made.empty() || !g_type_is_a(made.front(), GTK_TYPE_WIDGET)) return std::nullopt;
    GtkWidget* child = GTK_WIDGET(makeInstance(made.front()));
    gtk_container_add(GTK_CONTAINER(receiver), child);
    *added = true;
    GIArgument argument{};
    argument.v_pointer = child;
    return argument;
  };
}

std::string answer(gpointer value) { return value == nullptr ? "null" : "value"; }

std::string attempt(const ResultSite& site, const Receiver& r) {
  gpointer receiver = makeReceiver(r);
  if (receiver == nullptr) return "not made";
  if (site.getter == nullptr) {
    GObject* object = G_OBJECT(receiver);
    GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(object), site.property.c_str());
    GValue value = G_VALUE_INIT;
    g_value_init(&value, spec->value_type);
    armCriticals();
    g_object_get_property(object, site.property.c_str(), &value);
    return answer(g_value_fits_pointer(&value) ? g_value_peek_pointer(&value) : &value);
  }
  Prepared prepared = prepare(*site.getter, childOf(receiver));
  GIArgument result{};
  armCriticals();
  if (!invoke(*site.getter, receiver, prepared, result)) return "error";
  return answer(result.v_pointer);
}

struct Attempt {
  const ResultSite* site;
  const Receiver* receiver;
};

// A call costs far less than starting GTK for it: several run in a child,
// and one that misbehaves there is judged alone (runEachBatched).
constexpr std::size_t callsPerChild = 8;

TEST(Census, NullResultOptionalWhereverGtkAnswersNoneInOrdinaryUse) {
  const std::vector<ResultSite> all = sites();
  std::vector<Attempt> attempts;
  for (const ResultSite& site : all) {
    for (const Receiver& r : site.receivers) attempts.push_back(Attempt{&site, &r});
  }
  const auto outcomes = runEachBatched(attempts.size(), callsPerChild, [&](std::size_t i) {
    return attempt(*attempts[i].site, *attempts[i].receiver);
  });
  Findings findings;
  findings.rule = "null-result";
  findings.byOperation = true;
  std::set<Site> table, kept;
  for (const std::string& row : optionalByTable()) {
    (documentedNulls.count(row) != 0 ? kept : table).insert({row, "-"});
  }
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    const ResultSite& site = *attempts[i].site;
    const Outcome& o = outcomes[i];
    const Site key{site.name, "-"};
    findings.covered.insert(key);
    if (o.misbehaved()) {
      findings.troubled.insert(key);
    } else if (o.report == "null") {
      const Receiver& r = *attempts[i].receiver;
      findings.misbehaving[key] = r.make != nullptr ? std::string("made by ") + r.make->symbol : "";
    }
  }
  for (const auto& [site, detail] : findings.misbehaving) {
    if (keptFailure(site.first)) kept.insert(site);
  }
  std::cout << "result sites: " << all.size() << ", " << attempts.size() << " calls\n";
  publish(findings);
  const std::string message = disagreement(findings, table, kept);
  EXPECT_TRUE(message.empty()) << message;
}

}  // namespace
