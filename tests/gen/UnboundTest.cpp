// Nothing of the installed GIR is left out silently: the generator's default
// output lists every entity it does not bind, under its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "Diagnostics.hpp"
#include "Fixture.hpp"

namespace {

// The list of the generator's default output: entity -> reason.
std::map<std::string, std::string> listedEntities(const std::string& output) {
  std::map<std::string, std::string> listed;
  std::istringstream lines(output);
  std::string reason;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    ", 0) == 0) {
      listed[line.substr(4)] = reason;
    } else if (line.rfind("  ", 0) == 0) {
      reason = line.substr(2, line.rfind(" (") - 2);
    }
  }
  return listed;
}

// What the generator writes on the installed GIR, with `more` arguments.
std::string generatorOutput(const ScratchFolder& folder, const std::vector<std::string>& more = {}) {
  std::vector<std::string> arguments = {"--gir-dir", LUMO_GIR_DIR, "--overrides", LUMO_OVERRIDES_FILE, "--out",
                                        (folder.path() / "out").string(), "--shards", "4"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  const GeneratorRun run = runGenerator(folder, arguments);
  EXPECT_EQ(run.status, 0) << run.output;
  return run.output;
}

std::string generatorOutput() {
  ScratchFolder folder;
  return generatorOutput(folder);
}

std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(Unbound, TheDefaultOutputListsEachEntityLeftOutWithItsReason) {
  const std::map<std::string, std::string> listed = listedEntities(generatorOutput());
  const std::pair<std::string, std::string> expected[] = {
      {"method Gtk.Clipboard.wait_for_rich_text", "a caller-allocated opaque record"},
      {"method Gtk.GestureStylus.get_axes", "an array of 'Gdk.AxisUse'"},
      {"method Gtk.TreeModelFilter.set_modify_func", "ignored by the overrides text"},
      {"method Gtk.ColorButton.get_rgba", "not introspectable"},
      {"constructor Gtk.TreeStore.new (bound as newv)", "shadowed by another callable, which is bound under its name"},
      {"function Gtk.binding_entry_skip (bound as BindingEntry.skip)", "moved to a type of its own, bound there"},
      {"signal Gtk.TreeModel::rows-reordered", "not introspectable"},
      {"accessors of property Gtk.Settings:color-hash",
       "a GLib.HashTable value has no property operations (the descriptor is given)"},
      {"field Gtk.BindingSignal.args", "a field of a type it has no accessors for"},
      {"field Gtk.WidgetClass._gtk_reserved6", "not introspectable (padding or private state)"},
      {"virtual method Gtk.Entry.get_text_area_size",
       "a virtual method: bound only as a slot of WidgetClass, ContainerClass and ActionableInterface"},
      {"function macro Gtk.ABOUT_DIALOG", "a C preprocessor macro: no symbol to call"},
  };
  for (const auto& [entity, reason] : expected) {
    auto found = listed.find(entity);
    ASSERT_NE(found, listed.end()) << entity << " is not listed";
    EXPECT_EQ(found->second, reason) << entity;
  }
  // The entities the library binds are not in the list.
  for (const char* bound : {"property Gtk.Actionable:action-target", "property Gtk.AccelLabel:accel-closure",
                            "signal Gtk.CssProvider::parsing-error", "signal Gtk.PlacesSidebar::drag-action-requested",
                            "signal Gtk.PlacesSidebar::drag-perform-drop", "virtual method Gtk.Widget.show_all"}) {
    EXPECT_EQ(listed.count(bound), 0u) << bound;
  }
}

// The build gives the list a file of its own: the output keeps one line
// saying how many and where, and the file holds the same list in full.
TEST(Unbound, AListFileTakesTheListOutOfTheOutput) {
  ScratchFolder folder;
  const std::string list = (folder.path() / "unbound.txt").string();
  const std::string output = generatorOutput(folder, {"--unbound-list", list});
  EXPECT_TRUE(listedEntities(output).empty()) << output;
  const std::string content = contentOf(list);
  const std::map<std::string, std::string> listed = listedEntities(content);
  EXPECT_GT(listed.size(), 1000u);
  // "lumo-gen: N entities of the GIR not bound:" heads the file.
  const std::string heading = content.substr(0, content.find(":\n"));
  EXPECT_NE(output.find(heading + ", listed in " + list + "\n"), std::string::npos) << output;
  EXPECT_EQ(listed, listedEntities(generatorOutput()));
}

TEST(Unbound, ReportGroupsEntitiesUnderTheirReasons) {
  LumoGen::leaveOut("method Mini.Widget.b", "why one");
  LumoGen::leaveOut("method Mini.Widget.a", "why one");
  LumoGen::leaveOut("field Mini.Rect.x", "why two");
  std::ostringstream out;
  LumoGen::reportUnbound(out);
  EXPECT_EQ(out.str(),
            "lumo-gen: 3 entities of the GIR not bound:\n"
            "  why one (2):\n    method Mini.Widget.a\n    method Mini.Widget.b\n"
            "  why two (1):\n    field Mini.Rect.x\n");
}

}  // namespace
