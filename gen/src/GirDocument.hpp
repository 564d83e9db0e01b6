// A GIR file held as an XML tree, so the overrides text can amend it before
// the model is built.
#pragma once

#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

#include "Diagnostics.hpp"

namespace LumoGen {

class GirDocument {
 public:
  // How deep elements may nest. The installed files nest at most 9 deep;
  // every walk over the tree (the reader's, the XML library's removal of a
  // node) recurses once a level, and the bound keeps that far from the end
  // of the stack.
  static constexpr int maxDepth = 64;

  // Parses `path`; a malformed file, or one nesting deeper than maxDepth,
  // raises InputError with its line.
  explicit GirDocument(std::string path);

  const std::string& path() const noexcept { return path_; }
  pugi::xml_node repository() const { return doc_.child("repository"); }
  pugi::xml_node ns() const { return repository().child("namespace"); }
  std::string namespaceName() const { return ns().attribute("name").value(); }
  // The line of a node in the file, for messages; 0 for a node the file
  // does not hold.
  int lineOf(pugi::xml_node node) const;
  // Where a node comes from: its line in the file, or the line of the
  // overrides text that added it.
  Place placeOf(pugi::xml_node node) const;
  // Where an attribute's value comes from: the line of the overrides text
  // that set or deleted it last, or else the place of its node.
  Place placeOfAttribute(pugi::xml_node node, const std::string& attribute) const;
  // Records that the overrides text added `node` at `origin`.
  void markAdded(pugi::xml_node node, Place origin);
  // Records that the overrides text set or deleted `attribute` of `node` at
  // `origin`.
  void markAmended(pugi::xml_node node, const std::string& attribute, Place origin);
  // Records that the overrides text at `origin` took the name `name` from a
  // type of the namespace: deleted it ("deletes") or renamed it ("renames").
  void markRemoved(const std::string& name, const std::string& how, Place origin);
  // Each name of a type the overrides text took away, with how and where.
  const std::map<std::string, std::pair<std::string, Place>>& removed() const noexcept { return removed_; }
  // The number of elements from the document's root down to `node`, both
  // counted.
  static int depthOf(pugi::xml_node node);

 private:
  void checkDepth() const;

  std::string path_;
  pugi::xml_document doc_;
  std::vector<std::ptrdiff_t> lineStarts_;
  std::map<pugi::xml_node, Place> added_;
  std::map<std::pair<pugi::xml_node, std::string>, Place> amended_;
  std::map<std::string, std::pair<std::string, Place>> removed_;
};

}  // namespace LumoGen
