// What the C side of every caller of a C function pointer (dynamic_X)
// receives for the texts and lists it is given: a text is the NUL-terminated
// copy of the caller's view, however much of a buffer lies beyond the view,
// and a present list, empty or not, is a valid block (never NULL), as every
// operation hands its texts and lists to GTK.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../support/StartGtk.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gdk/Objects/Screen.hpp"
#include "Lumo/Gdk/Structs/Atom.hpp"
#include "Lumo/Gdk/Structs/Color.hpp"
#include "Lumo/Gtk/Callbacks.hpp"
#include "Lumo/Gtk/Interfaces/Actionable.hpp"
#include "Lumo/Gtk/Interfaces/TreeModel.hpp"
#include "Lumo/Gtk/Objects/AccelGroup.hpp"
#include "Lumo/Gtk/Objects/Builder.hpp"
#include "Lumo/Gtk/Objects/Clipboard.hpp"
#include "Lumo/Gtk/Objects/EntryCompletion.hpp"
#include "Lumo/Gtk/Objects/TextBuffer.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Structs/TextIter.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace Gdk = Lumo::Gdk;
namespace fs = std::filesystem;

// What the called C function was given, argument by argument: a text as the
// C string it reads up to its NUL, a list as its address and count.
std::vector<std::string> received;

// A null pointer is recorded as "text NULL" and an empty string as "text ", so the two stay apart.
// The copy runs to the first NUL, so a text passed on without its own terminator would show the
// characters beyond the view.
void text(const char* t) { received.push_back(t ? "text " + std::string(t) : "text NULL"); }
// The address is only compared with null and never read through, so a block of no elements can be
// recorded: a valid address with count 0 gives "block of 0", a null one "NULL block of 0".
void block(const void* p, long count) {
  received.push_back(p ? "block of " + std::to_string(count) : "NULL block of " + std::to_string(count));
}
// No count comes with such an array, so its length is found by walking to the closing NULL. An
// empty list has to arrive as an array whose first entry is NULL, recorded as "terminated after
// 0"; a null array skips the loop and is recorded as "NULL array".
void terminated(char* const* p) {
  long count = 0;
  while (p != nullptr && p[count] != nullptr) ++count;
  received.push_back(p ? "terminated after " + std::to_string(count) : "NULL array");
}
// The modifier, connect and state words are recorded in decimal; an empty flag list is expected to
// arrive as 0.
void flags(guint word) { received.push_back("flags " + std::to_string(word)); }

// A view of the first five bytes of a buffer that goes on.
const std::string buffer = "hello world";
// The byte after the view is a space, not a NUL. Handing C the view's data pointer unchanged would
// therefore record "text hello world" instead of "text hello". The view borrows from `buffer`, so
// it has to be defined after it.
const std::string_view view(buffer.data(), 5);

// Holds the C objects that the calls wrap as arguments. The members create widgets as they are
// initialised, so GTK must already be started when one is built, and the fixture must outlive the
// calls that use it.
struct Fixture {
  GtkWidget* label = gtk_label_new("label");
  GtkWidget* button = gtk_button_new();
  GtkTextBuffer* textBuffer = gtk_text_buffer_new(nullptr);
  GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
  GtkTreeIter cIter{};
  GtkTextIter cTextIter{};

  Fixture() {
    // New widgets carry a floating reference. Sinking it makes the fixture an owner, which the
    // unref in the destructor pairs with; the text buffer and the list store are not floating and
    // need no such step.
    g_object_ref_sink(label);
    g_object_ref_sink(button);
    // Both iterators point into objects of this fixture: `cIter` at the store's single row,
    // `cTextIter` at the start of the empty buffer. Changing the buffer's text would invalidate
    // the latter.
    gtk_list_store_append(store, &cIter);
    gtk_text_buffer_get_start_iter(textBuffer, &cTextIter);
  }
  ~Fixture() {
    g_object_unref(label);
    g_object_unref(button);
    g_object_unref(textBuffer);
    g_object_unref(store);
  }

  // These accessors wrap pointers that someone else goes on owning: GTK the clipboard, the fixture
  // its widgets, buffer and store. The wrapper must not use up that reference, since the
  // destructor still releases the fixture's own.
  Gtk::Clipboard clipboard() const { return Lumo::Base::newObject<Gtk::Clipboard>(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)); }
  Gdk::Atom atom() const { return Lumo::Base::newPtr<Gdk::Atom>(gdk_atom_intern_static_string("text/x-lumo")); }
  Gtk::Widget widget() const { return Lumo::Base::newObject<Gtk::Widget>(label); }
  Gtk::TreeIter treeIter() const { return Lumo::Base::newBoxed<Gtk::TreeIter>(&cIter); }
  Gtk::TextIter textIter() const { return Lumo::Base::newBoxed<Gtk::TextIter>(&cTextIter); }
  Gtk::TextBuffer text() const { return Lumo::Base::newObject<Gtk::TextBuffer>(textBuffer); }
};

// One row of the table: `name` is the part after "dynamic_" and must match the declared name
// exactly, because the test compares the two sets of names. `expected` lists the records in the
// order in which the C function makes them.
struct Caller {
  std::string name;
  // The C functions inside these calls are lambdas without captures, as only those convert to
  // plain C function pointers. That is why they report through the global `received` and not
  // through a local.
  std::function<void(const Fixture&)> call;
  std::vector<std::string> expected;
};

// Each entry passes `view` for texts and an empty list for lists, the inputs where a missing
// terminator or a NULL block would show. A newly generated caller that takes a text or a list
// needs an entry here, or the test below fails.
const std::vector<Caller>& callers() {
  static const std::vector<Caller> all = {
      {"AccelGroupActivate",
       [](const Fixture& f) {
         GtkAccelGroup* group = gtk_accel_group_new();
         // The comma operator lets the one-line function record its argument first and then return
         // the result its C type demands.
         Gtk::dynamic_AccelGroupActivate(
             [](GtkAccelGroup*, GObject*, guint, guint mods) -> gboolean { return flags(mods), TRUE; },
             Lumo::Base::wrapObject<Gtk::AccelGroup>(group), f.widget(), GDK_KEY_a, {});
       },
       {"flags 0"}},
      {"AccelMapForeach",
       [](const Fixture&) {
         Gtk::dynamic_AccelMapForeach([](gpointer, const gchar* path, guint, guint mods, gboolean) { text(path), flags(mods); },
                                      nullptr, view, GDK_KEY_a, {}, false);
       },
       {"text hello", "flags 0"}},
      {"ActionableInterfaceSetActionNameFieldCallback",
       [](const Fixture& f) {
         Gtk::dynamic_ActionableInterfaceSetActionNameFieldCallback([](GtkActionable*, const gchar* name) { text(name); },
                                                                    Lumo::Base::newObject<Gtk::Actionable>(GTK_ACTIONABLE(f.button)), view);
       },
       {"text hello"}},
      {"BuilderConnectFunc",
       [](const Fixture& f) {
         GtkBuilder* builder = gtk_builder_new();
         Gtk::dynamic_BuilderConnectFunc(
             [](GtkBuilder*, GObject*, const gchar* signal, const gchar* handler, GObject*, guint connect, gpointer) {
               text(signal), text(handler), flags(connect);
             },
             Lumo::Base::wrapObject<Gtk::Builder>(builder), f.widget(), view, view, std::nullopt, {}, nullptr);
       },
       {"text hello", "text hello", "flags 0"}},
      {"ClipboardRichTextReceivedFunc",
       [](const Fixture& f) {
         // The length travels separately, yet the bytes are also read as a C string, so this entry
         // checks both: the terminator gives "text hello" and the view's size gives "length 5".
         Gtk::dynamic_ClipboardRichTextReceivedFunc(
             [](GtkClipboard*, GdkAtom, const guint8* bytes, gsize length, gpointer) {
               text(reinterpret_cast<const char*>(bytes)), received.push_back("length " + std::to_string(length));
             },
             f.clipboard(), f.atom(), view, view.size(), nullptr);
       },
       {"text hello", "length 5"}},
      {"ClipboardTargetsReceivedFunc",
       [](const Fixture& f) {
         // The vector is written out because a bare `{}` would mean an absent list if the
         // parameter were optional, and the case here is a list that is present but empty.
         Gtk::dynamic_ClipboardTargetsReceivedFunc([](GtkClipboard*, GdkAtom* atoms, gint n, gpointer) { block(atoms, n); },
                                                   f.clipboard(), std::vector<Gdk::Atom>{}, nullptr);
       },
       {"block of 0"}},
      {"ClipboardTextReceivedFunc",
       [](const Fixture& f) {
         Gtk::dynamic_ClipboardTextReceivedFunc([](GtkClipboard*, const gchar* t, gpointer) { text(t); }, f.clipboard(),
                                                view, nullptr);
       },
       {"text hello"}},
      {"ClipboardURIReceivedFunc",
       [](const Fixture& f) {
         Gtk::dynamic_ClipboardURIReceivedFunc([](GtkClipboard*, gchar** uris, gpointer) { terminated(uris); },
                                               f.clipboard(), {}, nullptr);
       },
       {"terminated after 0"}},
      {"ColorSelectionChangePaletteFunc",
       [](const Fixture&) {
         Gtk::dynamic_ColorSelectionChangePaletteFunc([](const GdkColor* colors, gint n) { block(colors, n); }, {});
       },
       {"block of 0"}},
      {"ColorSelectionChangePaletteWithScreenFunc",
       [](const Fixture&) {
         Gtk::dynamic_ColorSelectionChangePaletteWithScreenFunc(
             [](GdkScreen*, const GdkColor* colors, gint n) { block(colors, n); },
             Lumo::Base::newObject<Gdk::Screen>(gdk_screen_get_default()), {});
       },
       {"block of 0"}},
      {"EntryCompletionMatchFunc",
       [](const Fixture& f) {
         Gtk::dynamic_EntryCompletionMatchFunc(
             [](GtkEntryCompletion*, const gchar* key, GtkTreeIter*, gpointer) -> gboolean { return text(key), TRUE; },
             Lumo::Base::wrapObject<Gtk::EntryCompletion>(gtk_entry_completion_new()), view, f.treeIter(), nullptr);
       },
       {"text hello"}},
      {"ModuleInitFunc",
       [](const Fixture&) {
         Gtk::dynamic_ModuleInitFunc(
             [](gint* argc, gchar*** argv) {
               // A null `argc` would be recorded as "count -1" and a null `argv` as "NULL array",
               // so a wrong argument shows as a failed comparison and not as a crash.
               received.push_back("count " + std::to_string(argc ? *argc : -1));
               terminated(argv ? *argv : nullptr);
             },
             std::vector<std::string>{});
       },
       {"count 0", "terminated after 0"}},
      {"PrintSettingsFunc",
       [](const Fixture&) {
         Gtk::dynamic_PrintSettingsFunc([](const gchar* key, const gchar* value, gpointer) { text(key), text(value); },
                                        view, view, nullptr);
       },
       {"text hello", "text hello"}},
      {"StylePropertyParser",
       [](const Fixture&) {
         Lumo::Base::GValue value = Lumo::Base::toGValue(std::int32_t{0});
         Gtk::dynamic_StylePropertyParser([](const gchar* string, GValue*, GError**) -> gboolean { return text(string), TRUE; },
                                          view, value);
       },
       {"text hello"}},
      {"TextBufferDeserializeFunc",
       [](const Fixture& f) {
         Gtk::dynamic_TextBufferDeserializeFunc(
             [](GtkTextBuffer*, GtkTextBuffer*, GtkTextIter*, const guint8* data, gsize length, gboolean, gpointer,
                GError**) -> gboolean { return block(data, static_cast<long>(length)), TRUE; },
             f.text(), f.text(), f.textIter(), {}, false, nullptr);
       },
       {"block of 0"}},
      {"TranslateFunc",
       [](const Fixture&) {
         // The function has to return a text: with NULL the caller would throw NullResultError
         // instead of returning.
         Gtk::dynamic_TranslateFunc([](const gchar* path, gpointer) { return text(path), g_strdup(path); }, view, nullptr);
       },
       {"text hello"}},
      {"TreeViewSearchEqualFunc",
       [](const Fixture& f) {
         Gtk::dynamic_TreeViewSearchEqualFunc(
             [](GtkTreeModel*, gint, const gchar* key, GtkTreeIter*, gpointer) -> gboolean { return text(key), FALSE; },
             Lumo::Base::newObject<Gtk::TreeModel>(GTK_TREE_MODEL(f.store)), 0, view, f.treeIter(), nullptr);
       },
       {"text hello"}},
      {"WidgetClassDispatchChildPropertiesChangedFieldCallback",
       [](const Fixture& f) {
         // The count is an argument of its own here, so the 0 is what the test passes; what the
         // entry really checks is that the empty list's address is not NULL.
         Gtk::dynamic_WidgetClassDispatchChildPropertiesChangedFieldCallback(
             [](GtkWidget*, guint n, GParamSpec** pspecs) { block(pspecs, n); }, f.widget(), 0, {});
       },
       {"block of 0"}},
      {"WidgetClassStateFlagsChangedFieldCallback",
       [](const Fixture& f) {
         Gtk::dynamic_WidgetClassStateFlagsChangedFieldCallback([](GtkWidget*, guint previous) { flags(previous); },
                                                                f.widget(), {});
       },
       {"flags 0"}},
  };
  return all;
}

// The callers the generated tree declares that take a text or a list
// (a view or a vector, flag lists included).
std::set<std::string> declaredCallersWithTextsOrLists(std::size_t& allCallers) {
  // Matches a declaration that sits on one line, starts in the first column and ends in ");". For
  // `void dynamic_Foo(std::string_view s);` the groups are "Foo" and "std::string_view s". An
  // indented declaration, or one broken over several lines, is not found.
  const std::regex declaration(R"(^\S.*\bdynamic_(\w+)\((.*)\);$)");
  std::set<std::string> names;
  std::set<std::string> all;
  for (const auto& entry : fs::recursive_directory_iterator(LUMO_GENERATED_INCLUDE)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".hpp") continue;
    std::ifstream file(entry.path());
    for (std::string line; std::getline(file, line);) {
      std::smatch m;
      if (!std::regex_match(line, m, declaration)) continue;
      // Being sets, `all` and `names` count a caller once even if several headers declare it.
      all.insert(m[1]);
      const std::string parameters = m[2];
      // Only the parameter text is searched, so a caller that merely returns a vector does not
      // count, while a view or vector nested in another type, such as an optional, does.
      if (parameters.find("std::string_view") != std::string::npos || parameters.find("std::vector<") != std::string::npos) {
        names.insert(m[1]);
      }
    }
  }
  allCallers = all.size();
  return names;
}

class CallerConversions : public ::testing::Test {
 protected:
  // GTK has to run before a test body builds its Fixture, whose members create widgets.
  static void SetUpTestSuite() { ASSERT_TRUE(LumoTest::startGtk()); }
};

TEST_F(CallerConversions, EveryCallerHandsCShortTextsAndEmptyListsAsOperationsDo) {
  std::size_t allCallers = 0;
  const std::set<std::string> declared = declaredCallersWithTextsOrLists(allCallers);
  std::set<std::string> tried;
  const Fixture fixture;
  for (const Caller& caller : callers()) {
    tried.insert(caller.name);
    // The log is global and shared by all entries, so what the previous caller recorded must go
    // before the next one runs.
    received.clear();
    caller.call(fixture);
    EXPECT_EQ(received, caller.expected) << "dynamic_" << caller.name;
  }
  std::cout << allCallers << " callers, " << declared.size() << " with texts or lists, " << tried.size() << " tried\n";
  // The comparison goes both ways. This loop fails for a declared caller without a table entry;
  // the next fails for an entry whose caller was renamed, removed or no longer takes a text or
  // list, and also when the scan found no declarations at all.
  for (const std::string& name : declared) EXPECT_EQ(tried.count(name), 1u) << "dynamic_" << name << " is not tried";
  for (const std::string& name : tried) EXPECT_EQ(declared.count(name), 1u) << "dynamic_" << name << " takes no text or list";
}

// The elements of a list of texts are texts: one that is not UTF-8 is
// refused, naming the type, before the function is called.
TEST_F(CallerConversions, TextsInListsAreCheckedAsUtf8) {
  const Fixture fixture;
  // The byte 0xff never occurs in UTF-8. It stands in the second element, behind a valid one, so
  // checking only the first would not be enough to refuse the list.
  const std::vector<std::string> notText{"file:///a", "\xff"};
  // The names are those the error reports as its operation: the type's name with a lower-case
  // first letter.
  const std::pair<std::string, std::function<void()>> cases[] = {
      {"clipboardURIReceivedFunc",
       [&] {
         Gtk::dynamic_ClipboardURIReceivedFunc([](GtkClipboard*, gchar** uris, gpointer) { terminated(uris); },
                                               fixture.clipboard(), notText, nullptr);
       }},
      {"moduleInitFunc",
       [&] { Gtk::dynamic_ModuleInitFunc([](gint*, gchar*** argv) { terminated(argv ? *argv : nullptr); }, notText); }},
  };
  for (const auto& [operation, call] : cases) {
    received.clear();
    try {
      call();
      // Reached only if the call returned without throwing. The failure is not fatal, so the
      // remaining case still runs.
      ADD_FAILURE() << operation << ": accepted";
    } catch (const Lumo::Base::Error& e) {
      EXPECT_EQ(e.operation(), operation);
    }
    // An empty log shows that the refusal came before the C function ran; had it been called,
    // `terminated` would have left a record.
    EXPECT_TRUE(received.empty()) << operation << ": the function was called";
  }
}

}  // namespace
