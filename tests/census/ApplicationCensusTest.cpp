// Which application operations GTK cannot do before the application is
// registered: every operation of the application class or with an
// application argument, and every property a program may set of the
// application or to one, with an application that is not registered. GTK misbehaves
// where that call crashes, hangs or meets a critical or warning while the same
// call on a registered application (no session bus: an address that leads
// nowhere) does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Arguments.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

// An operation, or a property set to a fresh value of its type (the
// application itself where the property holds one).
struct ApplicationSite {
  const Operation* op = nullptr;  // nullptr for a property
  std::string property;
  GType owner = G_TYPE_NONE;  // the class of the receiver, if it is not the application
  GType propertyType = G_TYPE_NONE;
  std::string site;  // the operation's symbol, or "CType:property"
};

bool isApplication(GType type) { return type != G_TYPE_NONE && g_type_is_a(type, GTK_TYPE_APPLICATION); }

// The application given as the argument of its type.
Supply applicationArgument(GtkApplication* application) {
  return [application](const Slot& slot, bool) -> std::optional<GIArgument> {
    if (!isApplication(slot.objectType)) return std::nullopt;
    GIArgument value{};
    value.v_pointer = application;
    return value;
  };
}

struct Attempt {
  const ApplicationSite* site;
  bool registered;
};

std::vector<ApplicationSite> sites() {
  std::vector<ApplicationSite> found;
  for (const Operation& op : gtkOperations()) {
    if (waitsForAnswer(op)) continue;
    const bool method = op.isMethod() && isApplication(op.ownerType());
    const auto slots = slotsOf(op);
    const bool takesOne = std::any_of(slots.begin(), slots.end(), [](const Slot& slot) {
      return g_arg_info_get_direction(slot.arg) == GI_DIRECTION_IN && isApplication(slot.objectType);
    });
    if (!method && !takesOne) continue;
    const GType owner = op.isMethod() && !method ? op.ownerType() : G_TYPE_NONE;
    if (owner != G_TYPE_NONE && instancesOf(owner, 1).empty()) continue;
    if (!callable(op, applicationArgument(nullptr))) continue;
    found.push_back(ApplicationSite{&op, "", owner, G_TYPE_NONE, op.symbol});
  }
  forEachProperty([&](GIBaseInfo* info, GIPropertyInfo* property) {
    if (!settableAfterConstruction(property)) return;
    GITypeInfo* type = g_property_info_get_type(property);
    if (g_type_info_get_tag(type) == GI_TYPE_TAG_INTERFACE) {
      GIBaseInfo* iface = g_type_info_get_interface(type);
      const GType valueType = typeOf(iface);
      const GType owner = typeOf(info);
      const bool ofTheApplication = isApplication(owner) && (G_TYPE_IS_OBJECT(valueType) || G_TYPE_IS_INTERFACE(valueType));
      if ((ofTheApplication || isApplication(valueType)) && !instancesOf(owner, 1).empty()) {
        const std::string name = g_base_info_get_name(property);
        found.push_back(ApplicationSite{nullptr, name, isApplication(owner) ? G_TYPE_NONE : owner, valueType,
                                        std::string(g_type_name(owner)) + ":" + name});
      }
      g_base_info_unref(iface);
    }
    g_base_info_unref(type);
  });
  return found;
}

// A value of a property's object type, or of a class that implements or
// derives from it.
GObject* valueOf(GType type) {
  if (type == G_TYPE_MENU_MODEL) return makeInstance(G_TYPE_MENU);
  return makeInstance(instancesOf(type, 1).front());
}

std::string attempt(const Attempt& a) {
  auto* application = GTK_APPLICATION(
      g_object_new(GTK_TYPE_APPLICATION, "application-id", "org.lumo.Census", "flags", G_APPLICATION_NON_UNIQUE, nullptr));
  if (a.registered) {
    g_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lumo-census-bus", TRUE);
    if (!g_application_register(G_APPLICATION(application), nullptr, nullptr)) return "not registered";
  }
  const ApplicationSite& site = *a.site;
  GObject* receiver =
      site.owner == G_TYPE_NONE ? G_OBJECT(application) : makeInstance(instancesOf(site.owner, 1).front());
  if (site.op == nullptr) {
    GObject* value = isApplication(site.propertyType) ? G_OBJECT(application) : valueOf(site.propertyType);
    armCriticals();
    g_object_set(receiver, site.property.c_str(), value, nullptr);
  } else {
    callCounted(*site.op, site.op->isMethod() ? receiver : nullptr, applicationArgument(application));
  }
  return "returned";
}

std::vector<Outcome> run(const std::vector<Attempt>& attempts) {
  return runEach(attempts.size(), [&](std::size_t i) { return attempt(attempts[i]); });
}

TEST(Census, StateGuardsEveryApplicationOperationThatNeedsRegistration) {
  const std::vector<ApplicationSite> all = sites();
  std::vector<Attempt> attempts;
  for (const ApplicationSite& site : all) {
    attempts.push_back(Attempt{&site, false});
    attempts.push_back(Attempt{&site, true});
  }
  const auto outcomes = run(attempts);
  Findings findings;
  findings.rule = "state";
  findings.byOperation = true;
  std::map<Site, std::string> either;
  for (std::size_t i = 0; i < attempts.size(); i += 2) {
    const Site site{attempts[i].site->site, "-"};
    const Outcome& unregistered = outcomes[i];
    const Outcome& registered = outcomes[i + 1];
    findings.covered.insert(site);
    if (unregistered.misbehaved() || registered.misbehaved()) findings.troubled.insert(site);
    if (!unregistered.misbehaved()) continue;
    if (registered.misbehaved() || registered.report != "returned") {
      either[site] = unregistered.describe() + "; registered: " + registered.describe();
    } else {
      findings.misbehaving[site] = unregistered.describe();
    }
  }
  std::cout << "application sites: " << all.size() << "\n";
  printSites("sites that misbehave on a registered application as well", either);
  expectAgreement(findings);
}

}  // namespace
