// Which properties GTK refuses to clear: every writable property of a text,
// list, object or record value, set to NULL on fresh instances of up to two
// classes that have it (a window once shown). A critical or warning, a
// crash or a hang is a refusal the library must report: through the clear
// accessor, which the library gives where the setter (if the typelib names
// one) takes NULL, and through a write of NULL by name, for every such
// property alike. Each is also given
// NULL as a new instance is made, as a construction by name gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "Batches.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

struct Clearable {
  std::string site;  // "CType:property"
  std::string property;
  GType owner;
  bool accessor;  // the library gives a clear accessor (else only a write by name clears)
};

// A value that may be absent: a text, a list of texts, a variant, an object
// or a record GTK boxes.
bool pointerValued(GITypeInfo* type) {
  switch (g_type_info_get_tag(type)) {
    case GI_TYPE_TAG_UTF8:
    case GI_TYPE_TAG_FILENAME: return true;
    case GI_TYPE_TAG_ARRAY: {
      GITypeInfo* element = g_type_info_get_param_type(type, 0);
      const bool texts = g_type_info_get_tag(element) == GI_TYPE_TAG_UTF8 && g_type_info_is_zero_terminated(type);
      g_base_info_unref(element);
      return texts;
    }
    case GI_TYPE_TAG_INTERFACE: {
      GIBaseInfo* iface = g_type_info_get_interface(type);
      const GIInfoType kind = g_base_info_get_type(iface);
      const GType gtype = typeOf(iface);
      g_base_info_unref(iface);
      if (kind == GI_INFO_TYPE_OBJECT || kind == GI_INFO_TYPE_INTERFACE) return true;
      if (kind == GI_INFO_TYPE_STRUCT || kind == GI_INFO_TYPE_BOXED || kind == GI_INFO_TYPE_UNION) {
        return G_TYPE_IS_BOXED(gtype) || gtype == G_TYPE_VARIANT;
      }
      return false;
    }
    default: return false;
  }
}

// The property's setter: the method named for it. (The typelib's own link
// from a property to its setter counts methods the typelib leaves out, and
// so names the wrong one where a class has such a method.)
GIFunctionInfo* setterOf(GIBaseInfo* owner, GIPropertyInfo* property) {
  std::string name = std::string("set_") + g_base_info_get_name(property);
  std::replace(name.begin(), name.end(), '-', '_');
  return g_base_info_get_type(owner) == GI_INFO_TYPE_OBJECT ? g_object_info_find_method(owner, name.c_str())
                                                            : g_interface_info_find_method(owner, name.c_str());
}

bool sameType(GITypeInfo* a, GITypeInfo* b) {
  if (g_type_info_get_tag(a) != g_type_info_get_tag(b)) return false;
  if (g_type_info_get_tag(a) != GI_TYPE_TAG_INTERFACE) return true;
  GIBaseInfo* x = g_type_info_get_interface(a);
  GIBaseInfo* y = g_type_info_get_interface(b);
  const bool same = g_base_info_equal(x, y);
  g_base_info_unref(x);
  g_base_info_unref(y);
  return same;
}

// A setter that only stores (returns nothing) a value of the property's
// type and refuses NULL leaves the property without a clear accessor.
bool setterTakesNull(GIBaseInfo* owner, GIPropertyInfo* property) {
  GIFunctionInfo* setter = setterOf(owner, property);
  if (setter == nullptr) return true;
  bool takes = true;
  GITypeInfo* result = g_callable_info_get_return_type(setter);
  const bool stores = g_type_info_get_tag(result) == GI_TYPE_TAG_VOID && !g_type_info_is_pointer(result);
  g_base_info_unref(result);
  if (stores && g_callable_info_get_n_args(setter) == 1) {
    GIArgInfo* value = g_callable_info_get_arg(setter, 0);
    GITypeInfo* valueType = g_arg_info_get_type(value);
    GITypeInfo* propertyType = g_property_info_get_type(property);
    takes = g_arg_info_may_be_null(value) || !sameType(valueType, propertyType);
    g_base_info_unref(propertyType);
    g_base_info_unref(valueType);
    g_base_info_unref(value);
  }
  g_base_info_unref(setter);
  return takes;
}

std::vector<Clearable> clearables() {
  std::vector<Clearable> found;
  forEachProperty([&](GIBaseInfo* info, GIPropertyInfo* property) {
    GITypeInfo* type = g_property_info_get_type(property);
    if (settableAfterConstruction(property) && pointerValued(type)) {
      const std::string name = g_base_info_get_name(property);
      found.push_back(Clearable{std::string(g_type_name(typeOf(info))) + ":" + name, name, typeOf(info),
                                setterTakesNull(info, property)});
    }
    g_base_info_unref(type);
  });
  return found;
}

// How a property is given NULL: a clear of a fresh instance, shown first if
// it is a window (a realized window reads what some of its properties hold,
// besides all that a hidden one reads), or a new instance made with NULL (a
// construction by name), after one made without it.
enum class Way { Clear, ClearShown, Construct };

struct Attempt {
  const Clearable* clearable;
  GType receiver;
  Way way;
};

// A clear costs far less than starting GTK for it: several run in a child,
// and one that misbehaves there is judged alone (runEachBatched).
constexpr std::size_t callsPerChild = 8;

std::string describe(const Attempt& a) {
  const char* way = a.way == Way::Clear        ? "cleared on "
                    : a.way == Way::ClearShown ? "cleared on a shown "
                                               : "made with NULL as ";
  return way + std::string(g_type_name(a.receiver));
}

TEST(Census, ClearGuardsEveryPropertyGtkRefusesToClear) {
  const std::vector<Clearable> all = clearables();
  std::vector<Attempt> attempts;
  for (const Clearable& c : all) {
    for (GType receiver : instancesOf(c.owner, 2)) {
      attempts.push_back(Attempt{&c, receiver, g_type_is_a(receiver, GTK_TYPE_WINDOW) ? Way::ClearShown : Way::Clear});
      attempts.push_back(Attempt{&c, receiver, Way::Construct});
    }
  }
  const auto outcomes = runEachBatched(attempts.size(), callsPerChild, [&](std::size_t i) {
    const Attempt& a = attempts[i];
    GObject* object = makeInstance(a.receiver);
    if (a.way == Way::ClearShown) {
      gtk_widget_show(GTK_WIDGET(object));
      while (gtk_events_pending()) gtk_main_iteration();
    }
    armCriticals();
    if (a.way == Way::Construct) {
      g_object_new(a.receiver, a.clearable->property.c_str(), nullptr, nullptr);
    } else {
      g_object_set(object, a.clearable->property.c_str(), nullptr, nullptr);
    }
    return std::string("cleared");
  });
  Findings findings;
  findings.rule = "clear";
  findings.byOperation = true;
  // A refusal that comes from the instance's state (an application not yet
  // registered) may be guarded by its state.
  findings.insteadRules = {"state"};
  // A combo box without a model clears its active id as asked (no row is
  // active); the warning comes from its cell view, which has no model to
  // show a row of.
  const std::set<std::string> clearedDespiteWarning = {"GtkComboBox:active-id"};
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const Attempt& a = attempts[i];
    const Site site{a.clearable->site, "-"};
    findings.covered.insert(site);
    if (outcomes[i].misbehaved() && clearedDespiteWarning.count(site.first) == 0) {
      findings.misbehaving[site] = describe(a) + ": " + outcomes[i].describe();
    }
  }
  const auto accessors = std::count_if(all.begin(), all.end(), [](const Clearable& c) { return c.accessor; });
  std::cout << "clearable properties: " << all.size() << " (" << accessors << " with a clear accessor), "
            << outcomes.size() << " calls\n";
  expectAgreement(findings);
}

}  // namespace
