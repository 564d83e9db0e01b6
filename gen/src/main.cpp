// lumo-gen: reads the installed GIR files, applies the overrides text and
// writes the C++ units of the binding.
#include <charconv>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "BoxedCopies.hpp"
#include "Coverage.hpp"
#include "Diagnostics.hpp"
#include "Emitters.hpp"
#include "Frames.hpp"
#include "GirReader.hpp"
#include "Guards.hpp"
#include "Handwritten.hpp"
#include "HeaderDeclarations.hpp"
#include "HeaderMacros.hpp"
#include "InputFile.hpp"
#include "NameChecks.hpp"
#include "Overrides.hpp"
#include "Types.hpp"

namespace {

struct Options {
  std::string girDir = "/usr/share/gir-1.0";
  std::string overrides;
  std::string out;
  std::string docHost = "https://lumo-gtk.example.org";
  std::string root = "Gtk-3.0";
  // Where the list of the entities not bound goes; empty: the output.
  std::string unboundList;
  int shards = 16;
};

void usage() {
  std::cerr << "usage: lumo-gen --overrides FILE --out DIR [--gir-dir DIR] [--root NAME-VERSION] [--shards N]"
               " [--doc-host URL]\n"
               "       [--unbound-list FILE]\n";
}

// More shards than this only adds files the build compiles for nothing: a
// shard is worth its compiler start-up only with some units in it.
constexpr int maxShards = 1024;

// A whole decimal number from 1 to `most`; anything else is refused.
std::optional<int> numberUpTo(const std::string& text, int most) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > most) return std::nullopt;
  return value;
}

// Fills `options` from the command line; gives the reason it cannot be used,
// or an empty text.
std::string parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc || *argv[i + 1] == '\0') return "'" + flag + "' takes a value";
    const std::string value = argv[++i];
    if (flag == "--gir-dir") {
      options.girDir = value;
    } else if (flag == "--overrides") {
      options.overrides = value;
    } else if (flag == "--out") {
      options.out = value;
    } else if (flag == "--doc-host") {
      options.docHost = value;
    } else if (flag == "--unbound-list") {
      options.unboundList = value;
    } else if (flag == "--root") {
      options.root = value;
    } else if (flag == "--shards") {
      const std::optional<int> shards = numberUpTo(value, maxShards);
      if (!shards) {
        return "'--shards' takes a whole number from 1 to " + std::to_string(maxShards) + ", not '" + value + "'";
      }
      options.shards = *shards;
    } else {
      return "unknown option '" + flag + "'";
    }
  }
  if (options.overrides.empty() || options.out.empty()) return "'--overrides' and '--out' are required";
  return {};
}

// The list of what is not bound: on the output, or (in a build, where it
// would bury everything else) in a file, with one line saying where.
void listUnbound(const std::string& listFile) {
  if (listFile.empty()) {
    LumoGen::reportUnbound(std::cerr);
    return;
  }
  std::ostringstream listing;
  LumoGen::reportUnbound(listing);
  LumoGen::writeIfChanged(listFile, listing.str());
  std::cerr << "lumo-gen: " << LumoGen::unboundCount() << " entities of the GIR not bound, listed in " << listFile
            << "\n";
}

int run(const Options& options) {
  using namespace LumoGen;
  Settings settings;
  settings.docHost = options.docHost;
  settings.overridesPath = options.overrides;
  settings.overridesText = readInputFile(options.overrides);
  const Overrides overrides = Overrides::parse(settings.overridesText, options.overrides);

  auto documents = loadWithIncludes(options.girDir, options.root);
  std::map<std::string, GirDocument*> byNamespace;
  for (auto& doc : documents) byNamespace[doc->namespaceName()] = doc.get();
  overrides.apply(byNamespace);
  checkReferences(documents);

  Model model;
  model.primary = documents.front()->namespaceName();
  for (auto& doc : documents) {
    auto ns = readNamespace(*doc);
    if (auto url = overrides.cDocsUrls().find(ns->name); url != overrides.cDocsUrls().end()) ns->cDocsUrl = url->second;
    model.namespaces[ns->name] = std::move(ns);
  }
  HeaderDeclarations::leaveOutUndeclared(model);
  model.index();
  model.link();
  BoxedCopies::ask(model);

  Output output;
  const Namespace& gtk = model.main();
  emitEnumerations(model, gtk, output);
  emitFlags(model, gtk, output);
  emitConstants(model, gtk, output);
  emitConfig(settings, gtk, output);

  const std::set<std::string> siblings = Types::siblingEntitiesUsed(model);
  for (const auto& [name, ns] : model.namespaces) {
    if (name != model.primary) emitSiblingValueTypes(*ns, siblings, output);
    if (name != model.primary) emitSiblingTypes(model, *ns, siblings, output);
  }
  emitObjects(model, gtk, settings, output);
  emitInterfaces(model, gtk, settings, output);
  emitRecords(model, gtk, settings, output);
  emitCallbacks(model, output);
  emitFunctions(model, gtk, output);
  emitUmbrella(gtk, output);
  emitLabelNames(gtk, output);
  emitMethodLabels(gtk, output);
  leaveOutUnvisited(model);
  listUnbound(options.unboundList);

  // Last, so that every other fault of the input is named first.
  checkCHeaderNamed(*documents.front());
  raiseUndeclared();
  output.setAsideMacros(namesOfX11Macros());
  for (const auto& [name, ns] : model.namespaces) {
    if (!HeaderMacros::readAll(ns->cIncludes)) output.putCppHeadersFirst();
  }
  const int rewritten = output.write(options.out, options.shards);
  // The tests that ask GTK leave the callables bound by hand to their own.
  for (const std::string& identifier : Handwritten::identifiers()) Guards::recordCheck(identifier, "handwritten", "-");
  writeIfChanged(options.out + "/guards.tsv", Guards::appliedTable());
  writeIfChanged(options.out + "/frameless.tsv", Frames::appliedTable());
  std::cerr << "lumo-gen: " << output.units().size() << " units, " << rewritten << " files rewritten, "
            << warningCount() << " warnings\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const std::string problem = parseOptions(argc, argv, options); !problem.empty()) {
    std::cerr << "lumo-gen: " << problem << "\n";
    usage();
    return 2;
  }
  try {
    return run(options);
  } catch (const std::exception& e) {
    std::cerr << "lumo-gen: " << e.what() << "\n";
    return 1;
  }
}
