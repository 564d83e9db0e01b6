// Scratch folders, a run of the generator and a small GIR file for the
// generator's tests.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Spawn.hpp"

// A folder of its own in the temporary directory, removed with everything in
// it when the test is done with it.
class ScratchFolder {
 public:
  ScratchFolder() : path_(makeUnique()) {}
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const noexcept { return path_; }
  // Writes `text` to the file `name` in the folder; gives the file's path.
  std::string write(const std::string& name, const std::string& text) const {
    const auto file = path_ / name;
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }

 private:
  static std::filesystem::path makeUnique() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumo-gen-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::filesystem::filesystem_error("cannot make a scratch folder", pattern,
                                              std::error_code(errno, std::generic_category()));
    }
    return pattern;
  }

  std::filesystem::path path_;
};

struct GeneratorRun {
  int status = -1;  // the exit status; -1 when the program did not exit by itself
  std::string output;
};

// Runs lumo-gen with `arguments`, its output and errors into one file.
inline GeneratorRun runGenerator(const ScratchFolder& folder, const std::vector<std::string>& arguments) {
  const std::string log = (folder.path() / "lumo-gen.log").string();
  std::vector<std::string> words = {LUMO_GEN_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const pid_t pid = startLogged(std::move(words), log);
  int wait = 0;
  waitpid(pid, &wait, 0);

  GeneratorRun run;
  run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  run.output = contentsOf(log);
  return run;
}

inline const char* miniGir = R"(<?xml version="1.0"?>
<repository version="1.2" xmlns="http://www.gtk.org/introspection/core/1.0"
            xmlns:c="http://www.gtk.org/introspection/c/1.0" xmlns:glib="http://www.gtk.org/introspection/glib/1.0">
  <namespace name="Mini" version="1.0" c:symbol-prefixes="mini">
    <class name="Widget" c:type="MiniWidget" parent="Base" glib:get-type="mini_widget_get_type">
      <method name="intersect" c:identifier="mini_widget_intersect">
        <return-value transfer-ownership="none"><type name="gboolean" c:type="gboolean"/></return-value>
        <parameters>
          <instance-parameter name="widget"><type name="Widget" c:type="MiniWidget*"/></instance-parameter>
          <parameter name="area" transfer-ownership="none"><type name="Rect" c:type="MiniRect*"/></parameter>
          <parameter name="intersection" direction="out" caller-allocates="1" transfer-ownership="none">
            <type name="Rect" c:type="MiniRect*"/>
          </parameter>
        </parameters>
      </method>
      <method name="draw" c:identifier="mini_widget_draw">
        <return-value><type name="none"/></return-value>
      </method>
      <glib:signal name="draw"><return-value><type name="gboolean"/></return-value></glib:signal>
    </class>
    <class name="Base" c:type="MiniBase"/>
    <record name="Rect" c:type="MiniRect">
      <field name="x" writable="1"><type name="gint" c:type="int"/></field>
    </record>
    <function name="helper" c:identifier="mini_helper">
      <return-value><type name="utf8"/></return-value>
      <parameters>
        <parameter name="values"><array length="1"><type name="gint"/></array></parameter>
        <parameter name="n"><type name="gint"/></parameter>
      </parameters>
    </function>
  </namespace>
</repository>
)";
