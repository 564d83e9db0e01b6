/*
 * Parses a GIR file into an XML tree and maps its nodes back to lines for error messages. The
 * constructor builds a table of line starts before parsing, because even a parse error needs it.
 * Nodes and attributes changed later by the overrides text are looked up first in the maps the
 * mark methods fill, and only then by their offset in the file.
 */
#include "GirDocument.hpp"

#include <algorithm>

#include "InputFile.hpp"

namespace LumoGen {

GirDocument::GirDocument(std::string path) : path_(std::move(path)) {
  const std::string text = readInputFile(path_);
  lineStarts_.push_back(0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The next line starts one past the newline. For "ab\ncd" the table is 0, 3.
    if (text[i] == '\n') lineStarts_.push_back(static_cast<std::ptrdiff_t>(i + 1));
  }
  const pugi::xml_parse_result result =
      doc_.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    auto line = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), result.offset) - lineStarts_.begin();
    throw InputError(path_, static_cast<int>(line), std::string("malformed XML: ") + result.description());
  }
  checkDepth();
  if (!ns()) throw InputError(path_, 1, "no <repository><namespace> element");
  if (namespaceName().empty()) throw InputError(path_, lineOf(ns()), "<namespace> lacks the attribute 'name'");
}

int GirDocument::lineOf(pugi::xml_node node) const {
  const std::ptrdiff_t offset = node.offset_debug();
  // The XML library gives a negative offset for a node without a position in the parsed text.
  if (offset < 0) return 0;
  return static_cast<int>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - lineStarts_.begin());
}

Place GirDocument::placeOf(pugi::xml_node node) const {
  if (auto found = added_.find(node); found != added_.end()) return found->second;
  return {path_, lineOf(node)};
}

Place GirDocument::placeOfAttribute(pugi::xml_node node, const std::string& attribute) const {
  // The key pairs node and attribute, so amending one attribute leaves the place of the others
  // alone.
  if (auto found = amended_.find({node, attribute}); found != amended_.end()) return found->second;
  return placeOf(node);
}

void GirDocument::markAdded(pugi::xml_node node, Place origin) { added_[node] = std::move(origin); }

void GirDocument::markAmended(pugi::xml_node node, const std::string& attribute, Place origin) {
  amended_[{node, attribute}] = std::move(origin);
}

void GirDocument::markRemoved(const std::string& name, const std::string& how, Place origin) {
  removed_[name] = {how, std::move(origin)};
}

int GirDocument::depthOf(pugi::xml_node node) {
  int depth = 0;
  for (; node && node.type() != pugi::node_document; node = node.parent()) ++depth;
  return depth;
}

// Walks the tree without recursing, so that the walk itself survives any
// depth, and stops at the first element past the bound.
void GirDocument::checkDepth() const {
  int depth = 0;
  pugi::xml_node node = doc_.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      ++depth;
      if (depth > maxDepth) {
        throw InputError(path_, lineOf(node),
                         "elements nest deeper than " + std::to_string(maxDepth) + " levels");
      }
      if (node.first_child()) {
        node = node.first_child();
        continue;
      }
      --depth;
    }
    // Climbs until a sibling is found; each step up leaves an element that was counted on the way
    // down.
    while (node && !node.next_sibling()) {
      node = node.parent();
      if (node.type() == pugi::node_document) return;
      --depth;
    }
    if (node) node = node.next_sibling();
  }
}

}  // namespace LumoGen
