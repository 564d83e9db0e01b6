// A GIR file held as an XML tree, so the overrides text can amend it before
// the model is built.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace LumoGen {

class GirDocument {
 public:
  // Parses `path`; a malformed file raises InputError with its line.
  explicit GirDocument(std::string path);

  const std::string& path() const noexcept { return path_; }
  pugi::xml_node repository() const { return doc_.child("repository"); }
  pugi::xml_node ns() const { return repository().child("namespace"); }
  std::string namespaceName() const { return ns().attribute("name").value(); }
  // The line of a node, for messages.
  int lineOf(pugi::xml_node node) const;

 private:
  std::string path_;
  pugi::xml_document doc_;
  std::vector<std::ptrdiff_t> lineStarts_;
};

}  // namespace LumoGen
