// Collects the generated units and writes them out: headers under include/,
// sources under src/ (a large one in parts), and a fixed number of shard
// sources that include the unit sources. A file whose content did not change
// is left untouched, so the build recompiles only what changed.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace LumoGen {

struct Unit {
  Unit() = default;
  // Emitters list the parts in this order and leave out the trailing ones they lack.
  Unit(std::string name, std::string headerPath, std::string header, std::string source = {},
       std::vector<std::string> attributeLabels = {})
      : name(std::move(name)), headerPath(std::move(headerPath)), header(std::move(header)), source(std::move(source)),
        attributeLabels(std::move(attributeLabels)) {}

  std::string name;        // "Lumo.Gtk.Objects.Button"
  std::string headerPath;  // "Lumo/Gtk/Objects/Button.hpp"
  std::string header;
  std::string source;      // empty when the unit has no source
  // Further parts of a source too large to compile in one piece, written
  // beside it as "Button-2.cpp", "Button-3.cpp", ...
  std::vector<std::string> moreSources;
  std::vector<std::string> attributeLabels;  // labels of the attributes it declares ("hasFocus")
};

class Output {
 public:
  void add(Unit unit) { units_.push_back(std::move(unit)); }
  // A source that includes one header alone and calls an operation of it,
  // for the build's check that the header stands alone (checks/).
  void addCheck(const std::string& headerPath, std::string source) {
    checks_.emplace_back(headerPath, std::move(source));
  }
  const std::vector<Unit>& units() const noexcept { return units_; }
  // Names the units write that a C header may define as macros: each file
  // sets them aside after its #include lines and restores them at its end.
  void setAsideMacros(std::set<std::string> names) { setAside_ = std::move(names); }
  // Where a C header of the output is one the build did not read, it may
  // define macros that break the C++ headers (GstCheck's "fail"): each file
  // includes every C++ header of the output's files before its first C one.
  void putCppHeadersFirst() { cppHeadersFirst_ = true; }
  // Writes everything below `root`; returns the number of files rewritten.
  int write(const std::string& root, int shardCount) const;

 private:
  int writeChecks(const std::string& root) const;
  std::string withMacrosSetAside(const std::string& text) const;
  std::string cppHeaders() const;
  std::string written(const std::string& text, const std::string& cppFirst) const;

  std::vector<Unit> units_;
  std::vector<std::pair<std::string, std::string>> checks_;  // header path, source
  std::set<std::string> setAside_;
  bool cppHeadersFirst_ = false;
};

// Writes `content` to `path` unless the file already holds exactly that.
bool writeIfChanged(const std::string& path, const std::string& content);

}  // namespace LumoGen
