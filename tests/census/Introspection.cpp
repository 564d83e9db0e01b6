#include "Introspection.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <optional>

#include "ForkedRuns.hpp"

namespace Census {

namespace {

GIRepository* gtkRepository() {
  static GIRepository* repository = [] {
    GError* error = nullptr;
    // g_error aborts the process, so nothing after this runs without a loaded typelib.
    if (g_irepository_require(nullptr, "Gtk", "3.0", GIRepositoryLoadFlags(0), &error) == nullptr) {
      g_error("no Gtk typelib: %s", error->message);
    }
    return g_irepository_get_default();
  }();
  return repository;
}

// Each entry comes with a reference the caller must either keep or drop.
std::vector<GIBaseInfo*> gtkInfos() {
  GIRepository* repository = gtkRepository();
  std::vector<GIBaseInfo*> infos;
  const int count = g_irepository_get_n_infos(repository, "Gtk");
  for (int i = 0; i < count; ++i) infos.push_back(g_irepository_get_info(repository, "Gtk", i));
  return infos;
}

// The method entry's reference passes to the Operation. The owner is stored without taking another
// one, so the caller must keep it alive as long as the operations.
void addMethods(std::vector<Operation>& operations, GIBaseInfo* owner, int count, GIFunctionInfo* (*method)(GIBaseInfo*, int)) {
  for (int i = 0; i < count; ++i) {
    GIFunctionInfo* info = method(owner, i);
    operations.push_back(Operation{info, owner, g_function_info_get_symbol(info)});
  }
}

// Classes that are made without arguments but mean nothing without a real
// environment: an embedding peer, a dialog of the desktop's portal.
bool needsEnvironment(GType type) {
  // Compared by name because the plug and socket types are declared only where GTK is built for
  // X11.
  static const char* const names[] = {"GtkPlug", "GtkSocket", "GtkFileChooserNative"};
  return std::any_of(std::begin(names), std::end(names),
                     [type](const char* name) { return std::string(g_type_name(type)) == name; });
}

// The stand-in for an argument of a general type: a plain widget rather than
// the first subclass that happens to be registered.
GType preferred(GType type) {
  // Matches exact types only: a request for GtkButton gets no preference, which G_TYPE_INVALID
  // signals.
  if (type == GTK_TYPE_WIDGET) return GTK_TYPE_LABEL;
  if (type == GTK_TYPE_CONTAINER || type == GTK_TYPE_BOX) return GTK_TYPE_BOX;
  if (type == GTK_TYPE_BIN) return GTK_TYPE_FRAME;
  return G_TYPE_INVALID;
}

}  // namespace

bool waitsForAnswer(const Operation& op) {
  const std::string& s = op.symbol;
  const auto endsWith = [&s](const std::string& tail) {
    // The size test comes first because the subtraction would wrap round for a symbol shorter than
    // the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  };
  // gtk_main is compared whole so that gtk_main_quit, which returns at once, is not caught.
  return s.find("_wait_for_") != std::string::npos || endsWith("_run") || s == "gtk_main";
}

bool Operation::isMethod() const { return g_function_info_get_flags(info) & GI_FUNCTION_IS_METHOD; }

GType Operation::ownerType() const {
  if (owner == nullptr) return G_TYPE_NONE;
  return typeOf(owner);
}

GType typeOf(GIBaseInfo* info) {
  // The cast below is valid only for registered types; a callback or a plain function has no GType
  // and yields G_TYPE_NONE.
  const GIInfoType kind = g_base_info_get_type(info);
  if (kind != GI_INFO_TYPE_OBJECT && kind != GI_INFO_TYPE_INTERFACE && kind != GI_INFO_TYPE_STRUCT &&
      kind != GI_INFO_TYPE_BOXED && kind != GI_INFO_TYPE_UNION && kind != GI_INFO_TYPE_ENUM &&
      kind != GI_INFO_TYPE_FLAGS) {
    return G_TYPE_NONE;
  }
  return g_registered_type_info_get_g_type(reinterpret_cast<GIRegisteredTypeInfo*>(info));
}

bool isRecordOf(GITypeInfo* type, GType record) {
  if (g_type_info_get_tag(type) != GI_TYPE_TAG_INTERFACE) return false;
  GIBaseInfo* iface = g_type_info_get_interface(type);
  const bool is = typeOf(iface) == record;
  g_base_info_unref(iface);
  return is;
}

const std::vector<Operation>& gtkOperations() {
  // Kept for the whole run (never destroyed): they hold the typelib's
  // entries the operations point into.
  static const auto* operations = new std::vector<Operation>([] {
    std::vector<Operation> all;
    for (GIBaseInfo* info : gtkInfos()) {
      // The size before the switch shows afterwards whether this entry added anything. A struct
      // with no methods adds nothing, so its reference can be dropped.
      const std::size_t before = all.size();
      switch (g_base_info_get_type(info)) {
        case GI_INFO_TYPE_FUNCTION: all.push_back(Operation{info, nullptr, g_function_info_get_symbol(info)}); break;
        case GI_INFO_TYPE_OBJECT: addMethods(all, info, g_object_info_get_n_methods(info), g_object_info_get_method); break;
        case GI_INFO_TYPE_INTERFACE:
          addMethods(all, info, g_interface_info_get_n_methods(info), g_interface_info_get_method);
          break;
        case GI_INFO_TYPE_STRUCT:
        case GI_INFO_TYPE_BOXED: addMethods(all, info, g_struct_info_get_n_methods(info), g_struct_info_get_method); break;
        case GI_INFO_TYPE_UNION: addMethods(all, info, g_union_info_get_n_methods(info), g_union_info_get_method); break;
        default: break;
      }
      if (all.size() == before) g_base_info_unref(info);  // no operation holds it
    }
    return all;
  }());
  return *operations;
}

const std::vector<GIBaseInfo*>& gtkObjectTypes() {
  static const auto* types = new std::vector<GIBaseInfo*>([] {
    std::vector<GIBaseInfo*> found;
    for (GIBaseInfo* info : gtkInfos()) {
      const GIInfoType kind = g_base_info_get_type(info);
      if (kind == GI_INFO_TYPE_OBJECT || kind == GI_INFO_TYPE_INTERFACE) {
        // g_type_children and g_type_from_name know only types already registered in the process.
        typeOf(info);  // registers the type, so that subclass walks find it
        found.push_back(info);
      } else {
        g_base_info_unref(info);
      }
    }
    return found;
  }());
  return *types;
}

void forEachProperty(const std::function<void(GIBaseInfo* owner, GIPropertyInfo* property)>& visit) {
  for (GIBaseInfo* info : gtkObjectTypes()) {
    const bool isObject = g_base_info_get_type(info) == GI_INFO_TYPE_OBJECT;
    const int count = isObject ? g_object_info_get_n_properties(info) : g_interface_info_get_n_properties(info);
    for (int i = 0; i < count; ++i) {
      GIPropertyInfo* property = isObject ? g_object_info_get_property(info, i) : g_interface_info_get_property(info, i);
      visit(info, property);
      // The property is released straight after the visit, so a visitor that wants to keep it must
      // take its own reference. The owner stays valid.
      g_base_info_unref(property);
    }
  }
}

bool settableAfterConstruction(GIPropertyInfo* property) {
  const GParamFlags flags = g_property_info_get_flags(property);
  return (flags & G_PARAM_WRITABLE) != 0 && (flags & G_PARAM_CONSTRUCT_ONLY) == 0;
}

Catalogue probeCatalogue() {
  std::vector<GType> candidates;
  Catalogue result;
  for (GIBaseInfo* info : gtkObjectTypes()) {
    const GType type = typeOf(info);
    // Interfaces and abstract classes cannot be instantiated, so they are left out without a
    // reason being recorded.
    if (g_base_info_get_type(info) != GI_INFO_TYPE_OBJECT || G_TYPE_IS_ABSTRACT(type)) continue;
    if (needsEnvironment(type)) {
      result.skipped.push_back(std::string(g_type_name(type)) + ": needs a real environment");
    } else {
      candidates.push_back(type);
    }
  }
  // Outcomes come back in the order of the candidates, so index i below names the same class in
  // both.
  const auto outcomes = runEach(candidates.size(), [&](std::size_t i) {
    armCriticals();
    makeInstance(candidates[i]);
    return std::string("made");
  });
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (outcomes[i].misbehaved()) {
      result.skipped.push_back(std::string(g_type_name(candidates[i])) + ": " + outcomes[i].describe());
    } else {
      result.constructible.push_back(candidates[i]);
    }
  }
  return result;
}

// A line a class: "+ GtkLabel" for one made, "- " and the reason for one
// skipped.
void writeCatalogue(const Catalogue& probed, const std::string& path) {
  const std::string written = path + ".part";
  {
    // The inner block closes the stream, flushing it, before the rename. Readers therefore find
    // either no file, the previous one or a full one at the final path, not one half written.
    std::ofstream file(written);
    for (GType type : probed.constructible) file << "+ " << g_type_name(type) << "\n";
    for (const std::string& reason : probed.skipped) file << "- " << reason << "\n";
  }
  std::rename(written.c_str(), path.c_str());
}

namespace {

// Gives nothing when the file is missing, names an unknown type or lists no constructible class;
// the caller then probes instead. Lines with neither prefix are ignored.
std::optional<Catalogue> readCatalogue(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  gtkObjectTypes();  // registers the types the lines name
  Catalogue read;
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("+ ", 0) == 0) {
      const GType type = g_type_from_name(line.c_str() + 2);
      // One unknown name rejects the whole file, since a shortened list would quietly narrow what
      // is tested.
      if (type == 0) return std::nullopt;
      read.constructible.push_back(type);
    } else if (line.rfind("- ", 0) == 0) {
      read.skipped.push_back(line.substr(2));
    }
  }
  if (read.constructible.empty()) return std::nullopt;
  return read;
}

}  // namespace

const Catalogue& catalogue() {
  // Settled at the first call; changing the environment variable later has no effect.
  static const Catalogue probed = [] {
    if (const char* shared = std::getenv("LUMO_CENSUS_CATALOGUE")) {
      if (auto read = readCatalogue(shared)) return *read;
    }
    return probeCatalogue();
  }();
  return probed;
}

std::vector<GType> instancesOf(GType type, std::size_t most) {
  const std::vector<GType>& made = catalogue().constructible;
  auto constructible = [&](GType t) { return std::find(made.begin(), made.end(), t) != made.end(); };
  std::vector<GType> found;
  const GType first = preferred(type);
  // The preferred type goes in first, without consulting the catalogue. Asking for one GtkWidget
  // thus gives GtkLabel and skips the search below; the later comparisons with it prevent a
  // duplicate.
  if (first != G_TYPE_INVALID) found.push_back(first);
  // Implementers are not children of an interface in the type tree, so the catalogue is scanned
  // instead.
  if (G_TYPE_IS_INTERFACE(type)) {
    for (GType t : made) {
      if (found.size() < most && g_type_is_a(t, type) && t != first) found.push_back(t);
    }
    return found;
  }
  // Breadth first: the type itself, then its nearest subclasses. An abstract class is not added,
  // but its children are still queued.
  std::deque<GType> queue{type};
  while (!queue.empty() && found.size() < most) {
    const GType t = queue.front();
    queue.pop_front();
    if (constructible(t) && t != first) found.push_back(t);
    guint count = 0;
    GType* children = g_type_children(t, &count);
    queue.insert(queue.end(), children, children + count);
    g_free(children);
  }
  return found;
}

GObject* makeInstance(GType type) {
  GObject* object = static_cast<GObject*>(g_object_new(type, nullptr));
  // A new widget's reference is floating; sinking it makes it the caller's own. Other objects
  // already start with an owned reference.
  if (G_IS_INITIALLY_UNOWNED(object)) g_object_ref_sink(object);
  return object;
}

std::string receiverName(GType owner) {
  std::string name;
  const std::string type = g_type_name(owner);
  // Starts after the three letters of the Gtk prefix. Every later capital opens a new word, so
  // GtkTreeView gives tree_view and GtkUIManager gives u_i_manager.
  for (std::size_t i = 3; i < type.size(); ++i) {
    const char c = type[i];
    if (g_ascii_isupper(c) && !name.empty()) name += '_';
    name += g_ascii_tolower(c);
  }
  return name;
}

}  // namespace Census
