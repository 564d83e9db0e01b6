/*
 * Turns the overrides text into a list of checked directives, then edits the loaded GIR trees in
 * place as the list says. parse makes the checks that need the text alone (keywords, operand
 * counts, conditions, XML names), while apply makes those that need the documents or the current
 * namespace. resolvePath finds the elements a directive names, and set-attr, delete-attr and
 * add-node report their edits to the GirDocument with the line responsible. Because apply edits as
 * it goes, an error thrown midway leaves the earlier edits in the trees.
 */
#include "Overrides.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "Diagnostics.hpp"
#include "InputFile.hpp"

namespace LumoGen {

namespace {

// A type of the namespace that loses its name to `origin`: a reference
// still naming it is that line's doing.
void noteRemovedName(GirDocument& doc, pugi::xml_node node, const std::string& how, Place origin) {
  // The parent test limits this to direct children of the namespace element; for a renamed method
  // or parameter nothing is recorded. The name is read from the node, so callers must come here
  // before they overwrite the attribute or detach the node.
  const std::string name = node.attribute("name").value();
  if (node.parent() == doc.ns() && !name.empty()) doc.markRemoved(name, how, std::move(origin));
}

const std::set<std::string> knownConditions = {"linux", "osx", "windows"};

struct Arity {
  std::size_t operands;
};

// Exact operand counts, without the keyword. parse checks them before it reads an operand, which
// is why words[2] there and d.operands in apply are indexed without further tests. A new directive
// needs an entry here and a branch in apply.
const std::map<std::string, Arity> arities = {
    {"namespace", {1}}, {"C-docs-url", {2}}, {"ignore", {1}},  {"set-attr", {3}}, {"delete-attr", {2}},
    {"add-node", {2}},  {"delete-node", {1}}, {"if", {1}},     {"endif", {0}},
};

// Splits at runs of whitespace and knows no quoting, so an operand cannot contain a space:
// 'set-attr Gtk/Button doc two words' has four operands and fails the count of three.
std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> segments;
  std::string current;
  for (char c : path) {
    if (c == '/') {
      segments.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  segments.push_back(current);
  return segments;
}

// What the second operand of a directive names, where it becomes an XML
// attribute or element name.
const char* nameOperandRole(const std::string& keyword) {
  if (keyword == "set-attr" || keyword == "delete-attr") return "an attribute name";
  if (keyword == "add-node") return "an element kind";
  return nullptr;
}

// Accepts a letter or '_' followed by letters, digits, '_', '-', '.' or ':', so 'glib:type-name'
// passes and '2nd' does not. The casts are needed because isalpha and isdigit are undefined for
// negative char values.
bool isXmlName(const std::string& word) {
  auto startsName = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
  auto continuesName = [&](char c) {
    return startsName(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == ':';
  };
  return !word.empty() && startsName(word[0]) && std::all_of(word.begin() + 1, word.end(), continuesName);
}

}  // namespace

// Goes down one level a segment and keeps the whole set of matches, so a path can name several
// elements: 'Button/label' takes both a method and a property of that name. A segment with a
// leading '@' is compared with the tag, another with the name attribute.
std::vector<pugi::xml_node> resolvePath(pugi::xml_node ns, const std::vector<std::string>& segments) {
  std::vector<pugi::xml_node> current = {ns};
  for (const std::string& segment : segments) {
    std::vector<pugi::xml_node> next;
    const bool byTag = !segment.empty() && segment[0] == '@';
    for (pugi::xml_node node : current) {
      for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const bool matches = byTag ? segment.compare(1, std::string::npos, child.name()) == 0
                                   : segment == child.attribute("name").value();
        if (matches) next.push_back(child);
      }
    }
    current = std::move(next);
    if (current.empty()) break;
  }
  return current;
}

Overrides Overrides::load(const std::string& path) { return parse(readInputFile(path), path); }

Overrides Overrides::parse(const std::string& text, const std::string& fileName,
                           const std::set<std::string>& trueConditions) {
  Overrides result;
  result.fileName_ = fileName;
  std::istringstream in(text);
  int lineNumber = 0;
  // Line number of the open 'if', or 0 for none, which works because lines count from 1. It lets a
  // missing 'endif' be reported where the block began.
  int openIf = 0;
  bool skipping = false;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> words = splitWords(line);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string& keyword = words[0];
    auto arity = arities.find(keyword);
    if (arity == arities.end()) throw InputError(fileName, lineNumber, "unknown directive '" + keyword + "'");
    if (words.size() - 1 != arity->second.operands) {
      throw InputError(fileName, lineNumber,
                       "'" + keyword + "' takes " + std::to_string(arity->second.operands) + " operand(s), found " +
                           std::to_string(words.size() - 1));
    }
    if (const char* role = nameOperandRole(keyword); role != nullptr && !isXmlName(words[2])) {
      throw InputError(fileName, lineNumber, "'" + keyword + "': '" + words[2] + "' is not " + role);
    }
    if (keyword == "if") {
      if (openIf > 0) throw InputError(fileName, lineNumber, "nested 'if' is not supported");
      if (knownConditions.count(words[1]) == 0) {
        throw InputError(fileName, lineNumber, "unknown condition '" + words[1] + "'");
      }
      openIf = lineNumber;
      skipping = trueConditions.count(words[1]) == 0;
      continue;
    }
    // Handled before the skip test below; after it, a false block would swallow its own 'endif'.
    // The checks above also run in a false block, so skipped lines must still be well formed.
    if (keyword == "endif") {
      if (openIf == 0) throw InputError(fileName, lineNumber, "'endif' without 'if'");
      openIf = 0;
      skipping = false;
      continue;
    }
    if (skipping) continue;
    if (keyword == "C-docs-url") result.cDocsUrls_[words[1]] = words[2];
    result.directives_.push_back({lineNumber, keyword, {words.begin() + 1, words.end()}});
  }
  if (openIf != 0) throw InputError(fileName, openIf, "'if' without 'endif'");
  return result;
}

void Overrides::apply(const std::map<std::string, GirDocument*>& documents) const {
  std::string currentNamespace;
  auto document = [&](const std::string& name, int line) -> GirDocument* {
    auto found = documents.find(name);
    if (found == documents.end()) {
      warn(fileName_, line, "namespace '" + name + "' is not loaded");
      return nullptr;
    }
    return found->second;
  };
  auto namespaceNode = [&](const std::string& name, int line) -> pugi::xml_node {
    GirDocument* doc = document(name, line);
    return doc != nullptr ? doc->ns() : pugi::xml_node();
  };
  // The document a path leads into, and the elements it names there.
  auto targetsIn = [&](const OverrideDirective& d) -> std::pair<GirDocument*, std::vector<pugi::xml_node>> {
    const std::vector<std::string> segments = splitPath(d.operands[0]);
    for (const std::string& segment : segments) {
      if (segment.empty() || segment == "@") throw InputError(fileName_, d.line, "malformed path '" + d.operands[0] + "'");
    }
    if (segments.size() < 2) throw InputError(fileName_, d.line, "path '" + d.operands[0] + "' names no element");
    GirDocument* doc = document(segments[0], d.line);
    // The empty node list keeps the caller's loop from running, so the null document is not
    // dereferenced.
    if (doc == nullptr) return {};
    std::vector<pugi::xml_node> nodes = resolvePath(doc->ns(), {segments.begin() + 1, segments.end()});
    if (nodes.empty()) warn(fileName_, d.line, "path '" + d.operands[0] + "' names nothing");
    return {doc, std::move(nodes)};
  };

  for (const OverrideDirective& d : directives_) {
    if (d.keyword == "namespace") {
      currentNamespace = d.operands[0];
    } else if (d.keyword == "C-docs-url") {
      // Recorded at parse time.
    } else if (d.keyword == "ignore") {
      if (currentNamespace.empty()) throw InputError(fileName_, d.line, "'ignore' before any 'namespace' line");
      pugi::xml_node ns = namespaceNode(currentNamespace, d.line);
      if (!ns) continue;
      const std::string& name = d.operands[0];
      const auto dot = name.find('.');
      std::vector<std::string> segments;
      if (dot == std::string::npos) {
        segments = {name};
      } else {
        segments = {name.substr(0, dot), name.substr(dot + 1)};
      }
      std::vector<pugi::xml_node> nodes = resolvePath(ns, segments);
      if (nodes.empty()) warn(fileName_, d.line, "'" + name + "' names nothing");
      for (pugi::xml_node node : nodes) {
        // The element stays in the tree and gets two marks: introspectable may already be 0 in the
        // GIR file, and the second attribute tells an ignore line from that.
        if (!node.attribute("introspectable")) node.append_attribute("introspectable");
        node.attribute("introspectable").set_value("0");
        if (!node.attribute("lumo-gen-ignored")) node.append_attribute("lumo-gen-ignored").set_value("1");
      }
    } else if (d.keyword == "set-attr") {
      auto [doc, nodes] = targetsIn(d);
      for (pugi::xml_node node : nodes) {
        pugi::xml_attribute attribute = node.attribute(d.operands[1].c_str());
        if (!attribute) attribute = node.append_attribute(d.operands[1].c_str());
        // Must come before set_value, while the node still bears its old name. An attribute
        // appended just above is still empty, so a node that had no name records nothing.
        if (d.operands[1] == "name") noteRemovedName(*doc, node, "renames", {fileName_, d.line});
        attribute.set_value(d.operands[2].c_str());
        doc->markAmended(node, d.operands[1], {fileName_, d.line});
      }
    } else if (d.keyword == "delete-attr") {
      auto [doc, nodes] = targetsIn(d);
      for (pugi::xml_node node : nodes) {
        node.remove_attribute(d.operands[1].c_str());
        doc->markAmended(node, d.operands[1], {fileName_, d.line});
      }
    } else if (d.keyword == "add-node") {
      auto [doc, nodes] = targetsIn(d);
      for (pugi::xml_node node : nodes) {
        // Every walk over the tree recurses once a level: the bound the
        // files were loaded under holds for what the overrides add as well.
        if (GirDocument::depthOf(node) >= GirDocument::maxDepth) {
          throw InputError(fileName_, d.line,
                           "'add-node' nests <" + d.operands[1] + "> deeper than " +
                               std::to_string(GirDocument::maxDepth) + " levels");
        }
        doc->markAdded(node.append_child(d.operands[1].c_str()), {fileName_, d.line});
      }
    } else if (d.keyword == "delete-node") {
      auto [doc, nodes] = targetsIn(d);
      for (pugi::xml_node node : nodes) {
        // Noted first because a removed node has no parent or name left to read. The matches all
        // lie on one level of the tree, so removing one cannot take another with it.
        noteRemovedName(*doc, node, "deletes", {fileName_, d.line});
        node.parent().remove_child(node);
      }
    }
  }
}

}  // namespace LumoGen
