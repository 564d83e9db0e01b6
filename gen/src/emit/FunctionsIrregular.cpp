// Namespace functions whose C interface the common rules get wrong: argument
// vectors GTK compacts in place, arrays whose length or ownership the GIR
// does not say, cells GTK reads as well as writes. Each is written out by
// hand; "@FRAME@" becomes the call-site record and frame of the operation.
#include <map>
#include <vector>

#include "Functions.hpp"

namespace LumoGen::Functions {

namespace {

// One function whose C++ text is fixed by hand instead of being derived from the GIR. The
// signature stands in both texts and nothing here compares them, so the two have to change
// together. The source opens the namespace and defines the functions unqualified: a definition
// with other parameters would compile as a new overload, and the declared function would be
// missing only at link time.
struct Written {
  // The C++ name, as in "acceleratorParseWithKeycode" for the key
  // "gtk_accelerator_parse_with_keycode". It is not derived from the key: it is spelled out here
  // and again in both texts, and it also names the operation in the call-site record. Some
  // definitions repeat it once more as the text given to checkUnexpectedReturnNULL.
  std::string name;
  // These use the GIR form with a dot, "Gdk.Atom", where the texts say Gdk::Atom, and they keep
  // "Gtk." where the texts drop it: "Gtk.AccelGroup" is plain AccelGroup there. Callback types
  // such as "Gtk.TranslateFunc" count too. The list is kept by hand, so a type used in the texts
  // but left out here would escape the check in bindIrregular. It is empty when the texts use only
  // standard and plain C types.
  std::vector<std::string> needs;  // wrapper types, qualified
  // The header text as it is written out, with its closing newline and any comment lines a caller
  // needs, such as what is thrown or who owns the result. The call-site marker is not replaced in
  // this text, so it belongs in the definition only.
  std::string declaration;
  // The source text with one "@FRAME@" as the first statement of the body. The frame object is
  // thus constructed before the other locals and destroyed after them, which keeps it in place
  // during the GTK call and during the release of whatever the locals own.
  std::string definition;
};

// The hand-written functions, keyed by C identifier. The texts share some habits worth keeping. A
// string_view need not end in a NUL, so it is copied to a named std::string that lives through the
// GTK call. Vectors of wrappers are first copied into a contiguous block of C structs, because GTK
// expects an array and not the wrappers. What GTK writes back, such as the shortened argument
// vector or a count, is read in a statement after the call.
const std::map<std::string, Written>& table() {
  // Built on the first call, which C++ makes safe between threads, and constant from then on. Two
  // things to watch when adding an entry: a std::map filled from a list keeps the first of two
  // equal keys and drops the second without a word, and a definition is a raw string that ends at
  // the first closing parenthesis followed directly by a double quote, so its text cannot contain
  // that pair.
  static const std::map<std::string, Written> written = {
      {"gtk_init",
       {"init",
        {},
        "std::optional<std::vector<std::string>> init(const std::optional<std::vector<std::string>>& argv);\n",
        R"(std::optional<std::vector<std::string>> init(const std::optional<std::vector<std::string>>& argv) {
  @FRAME@
  FunctionsDetail::ArgumentVector arguments(argv);
  ::gtk_init(arguments.count(), arguments.vector());
  return arguments.remaining();
}
)"}},
      {"gtk_init_check",
       {"initCheck",
        {},
        "std::tuple<bool, std::optional<std::vector<std::string>>> initCheck(\n"
        "    const std::optional<std::vector<std::string>>& argv);\n",
        R"(std::tuple<bool, std::optional<std::vector<std::string>>> initCheck(
    const std::optional<std::vector<std::string>>& argv) {
  @FRAME@
  FunctionsDetail::ArgumentVector arguments(argv);
  const bool initialised = ::gtk_init_check(arguments.count(), arguments.vector()) != FALSE;
  return {initialised, arguments.remaining()};
}
)"}},
      {"gtk_parse_args",
       {"parseArgs",
        {},
        "std::tuple<bool, std::vector<std::string>> parseArgs(const std::vector<std::string>& argv);\n",
        R"(std::tuple<bool, std::vector<std::string>> parseArgs(const std::vector<std::string>& argv) {
  @FRAME@
  FunctionsDetail::ArgumentVector arguments(argv);
  const bool parsed = ::gtk_parse_args(arguments.count(), arguments.vector()) != FALSE;
  return {parsed, arguments.remaining().value_or(std::vector<std::string>{})};
}
)"}},
      {"gtk_init_with_args",
       {"initWithArgs",
        {"GLib.OptionEntry"},
        "// Throws the GError exception GTK reports for bad options or a display it\n"
        "// cannot open.\n"
        "std::optional<std::vector<std::string>> initWithArgs(const std::optional<std::vector<std::string>>& argv,\n"
        "                                                     std::optional<std::string_view> parameterString,\n"
        "                                                     const std::vector<GLib::OptionEntry>& entries,\n"
        "                                                     std::optional<std::string_view> translationDomain);\n",
        R"(std::optional<std::vector<std::string>> initWithArgs(const std::optional<std::vector<std::string>>& argv,
                                                     std::optional<std::string_view> parameterString,
                                                     const std::vector<GLib::OptionEntry>& entries,
                                                     std::optional<std::string_view> translationDomain) {
  @FRAME@
  FunctionsDetail::ArgumentVector arguments(argv);
  const std::optional<std::string> parameterStringC(parameterString);
  // Byte copies of the entries, then the all-zero entry that ends the table.
  std::vector<::GOptionEntry> table;
  table.reserve(entries.size() + 1);
  for (const GLib::OptionEntry& entry : entries) table.push_back(*Lumo::Base::unsafeManagedPtrGetPtr(entry));
  table.push_back(::GOptionEntry{});
  const std::optional<std::string> translationDomainC(translationDomain);
  Lumo::Base::propagateGError([&](::GError** error) {
    return ::gtk_init_with_args(arguments.count(), arguments.vector(),
                                parameterStringC ? parameterStringC->c_str() : nullptr, table.data(),
                                translationDomainC ? translationDomainC->c_str() : nullptr, error);
  });
  return arguments.remaining();
}
)"}},
      {"gtk_test_list_all_types",
       {"testListAllTypes",
        {},
        "// Every type GTK registered, and the count GTK reports.\n"
        "std::tuple<std::vector<::GType>, std::uint32_t> testListAllTypes();\n",
        R"(std::tuple<std::vector<::GType>, std::uint32_t> testListAllTypes() {
  @FRAME@
  ::guint count = 0;
  const ::GType* types = ::gtk_test_list_all_types(&count);
  Lumo::Base::checkUnexpectedReturnNULL("testListAllTypes", types);
  // The array ends with a 0 entry and stays GTK's.
  return {Lumo::Base::unpackZeroTerminatedStorableArray(types), count};
}
)"}},
      {"gtk_accelerator_parse_with_keycode",
       {"acceleratorParseWithKeycode",
        {"Gdk.ModifierType"},
        "std::tuple<std::uint32_t, std::vector<std::uint32_t>, std::vector<Gdk::ModifierType>>\n"
        "acceleratorParseWithKeycode(std::string_view accelerator);\n",
        R"(std::tuple<std::uint32_t, std::vector<std::uint32_t>, std::vector<Gdk::ModifierType>>
acceleratorParseWithKeycode(std::string_view accelerator) {
  @FRAME@
  const std::string acceleratorC(accelerator);
  ::guint key = 0;
  ::guint* codes = nullptr;
  ::GdkModifierType modifiers{};
  ::gtk_accelerator_parse_with_keycode(acceleratorC.c_str(), &key, &codes, &modifiers);
  // GTK leaves the code array NULL when the text does not parse.
  const std::unique_ptr<::guint, decltype(&::g_free)> owned(codes, ::g_free);
  return {key, Lumo::Base::unpackZeroTerminatedStorableArray(codes),
          Lumo::Base::wordToGFlags<Gdk::ModifierType>(static_cast<::guint>(modifiers))};
}
)"}},
      {"gtk_rc_get_default_files",
       {"rcGetDefaultFiles",
        {},
        "std::vector<std::string> rcGetDefaultFiles();\n",
        R"(std::vector<std::string> rcGetDefaultFiles() {
  @FRAME@
  // GTK 3.24 keeps no list of default files it could give here and always
  // answers NULL: that is no file, not a failure.
  return Lumo::Base::unpackZeroTerminatedFileNameArray(::gtk_rc_get_default_files());
}
)"}},
      {"gtk_rc_set_default_files",
       {"rcSetDefaultFiles",
        {},
        "void rcSetDefaultFiles(const std::vector<std::string>& filenames);\n",
        R"(void rcSetDefaultFiles(const std::vector<std::string>& filenames) {
  @FRAME@
  const FunctionsDetail::OwnedStringArray files(Lumo::Base::packZeroTerminatedFileNameArray(filenames));
  ::gtk_rc_set_default_files(files.get());
}
)"}},
      {"gtk_stock_list_ids",
       {"stockListIds",
        {},
        "std::vector<std::string> stockListIds();\n",
        R"(std::vector<std::string> stockListIds() {
  @FRAME@
  const FunctionsDetail::OwnedStringList ids(::gtk_stock_list_ids());
  std::vector<std::string> names;
  Lumo::Base::mapGSList([&](void* id) { names.push_back(Lumo::Base::cstringToText(static_cast<char*>(id))); },
                        ids.get());
  return names;
}
)"}},
      {"gtk_accel_groups_from_object",
       {"accelGroupsFromObject",
        {"GObject.Object", "Gtk.AccelGroup"},
        "std::vector<AccelGroup> accelGroupsFromObject(const GObject::Object& object);\n",
        R"(std::vector<AccelGroup> accelGroupsFromObject(const GObject::Object& object) {
  @FRAME@
  // The list stays GTK's; each group gets a reference of its own.
  std::vector<AccelGroup> groups;
  Lumo::Base::mapGSList(
      [&](void* group) { groups.push_back(Lumo::Base::newObject<AccelGroup>(static_cast<::GtkAccelGroup*>(group))); },
      ::gtk_accel_groups_from_object(Lumo::Base::unsafeManagedPtrCastPtr(object)));
  return groups;
}
)"}},
      {"gtk_targets_include_uri",
       {"targetsIncludeUri",
        {"Gdk.Atom"},
        "bool targetsIncludeUri(const std::vector<Gdk::Atom>& targets);\n",
        R"(bool targetsIncludeUri(const std::vector<Gdk::Atom>& targets) {
  @FRAME@
  std::vector<::GdkAtom> atoms = FunctionsDetail::atomsOf(targets);
  return ::gtk_targets_include_uri(Lumo::Base::blockAddress(atoms), static_cast<::gint>(atoms.size())) != FALSE;
}
)"}},
      {"gtk_targets_include_text",
       {"targetsIncludeText",
        {"Gdk.Atom"},
        "bool targetsIncludeText(const std::vector<Gdk::Atom>& targets);\n",
        R"(bool targetsIncludeText(const std::vector<Gdk::Atom>& targets) {
  @FRAME@
  std::vector<::GdkAtom> atoms = FunctionsDetail::atomsOf(targets);
  return ::gtk_targets_include_text(Lumo::Base::blockAddress(atoms), static_cast<::gint>(atoms.size())) != FALSE;
}
)"}},
      {"gtk_targets_include_rich_text",
       {"targetsIncludeRichText",
        {"Gdk.Atom", "Gtk.TextBuffer"},
        "bool targetsIncludeRichText(const std::vector<Gdk::Atom>& targets, const TextBuffer& buffer);\n",
        R"(bool targetsIncludeRichText(const std::vector<Gdk::Atom>& targets, const TextBuffer& buffer) {
  @FRAME@
  std::vector<::GdkAtom> atoms = FunctionsDetail::atomsOf(targets);
  return ::gtk_targets_include_rich_text(Lumo::Base::blockAddress(atoms), static_cast<::gint>(atoms.size()),
                                         Lumo::Base::unsafeManagedPtrCastPtr(buffer)) != FALSE;
}
)"}},
      {"gtk_targets_include_image",
       {"targetsIncludeImage",
        {"Gdk.Atom"},
        "bool targetsIncludeImage(const std::vector<Gdk::Atom>& targets, bool writable);\n",
        R"(bool targetsIncludeImage(const std::vector<Gdk::Atom>& targets, bool writable) {
  @FRAME@
  std::vector<::GdkAtom> atoms = FunctionsDetail::atomsOf(targets);
  return ::gtk_targets_include_image(Lumo::Base::blockAddress(atoms), static_cast<::gint>(atoms.size()),
                                     writable ? TRUE : FALSE) != FALSE;
}
)"}},
      {"gtk_rc_parse_priority",
       {"rcParsePriority",
        {"GLib.Scanner", "Gtk.PathPriorityType"},
        "// GTK reads the priority and stores the one it parsed: the token, then that\n"
        "// priority.\n"
        "std::tuple<std::uint32_t, PathPriorityType> rcParsePriority(const GLib::Scanner& scanner,\n"
        "                                                            PathPriorityType priority);\n",
        R"(std::tuple<std::uint32_t, PathPriorityType> rcParsePriority(const GLib::Scanner& scanner,
                                                            PathPriorityType priority) {
  @FRAME@
  auto cell = static_cast<::GtkPathPriorityType>(priority.fromEnum());
  const ::guint token = ::gtk_rc_parse_priority(Lumo::Base::unsafeManagedPtrCastPtr(scanner), &cell);
  return {token, PathPriorityType::toEnum(static_cast<std::int32_t>(cell))};
}
)"}},
      {"gtk_render_icon_pixbuf",
       {"renderIconPixbuf",
        {"Gtk.StyleContext", "Gtk.IconSource", "GdkPixbuf.Pixbuf"},
        "// `size` is a GtkIconSize value, or -1 for the size of the source.\n"
        "GdkPixbuf::Pixbuf renderIconPixbuf(const StyleContext& context, const IconSource& source, std::int32_t size);\n",
        R"(GdkPixbuf::Pixbuf renderIconPixbuf(const StyleContext& context, const IconSource& source, std::int32_t size) {
  @FRAME@
  ::GdkPixbuf* result = ::gtk_render_icon_pixbuf(Lumo::Base::unsafeManagedPtrCastPtr(context),
                                                 Lumo::Base::unsafeManagedPtrCastPtr(source),
                                                 static_cast<::GtkIconSize>(size));
  Lumo::Base::checkUnexpectedReturnNULL("renderIconPixbuf", result);
  return Lumo::Base::wrapObject<GdkPixbuf::Pixbuf>(result);
}
)"}},
      {"gtk_distribute_natural_allocation",
       {"distributeNaturalAllocation",
        {"Gtk.RequestedSize"},
        "// The space left over, and new records with the distributed sizes; the\n"
        "// given records stay as they are.\n"
        "std::tuple<std::int32_t, std::vector<RequestedSize>> distributeNaturalAllocation(\n"
        "    std::int32_t extraSpace, const std::vector<RequestedSize>& sizes);\n",
        R"(std::tuple<std::int32_t, std::vector<RequestedSize>> distributeNaturalAllocation(
    std::int32_t extraSpace, const std::vector<RequestedSize>& sizes) {
  @FRAME@
  std::vector<::GtkRequestedSize> block;
  block.reserve(sizes.size());
  for (const RequestedSize& size : sizes) block.push_back(*Lumo::Base::unsafeManagedPtrGetPtr(size));
  const ::gint remainder = ::gtk_distribute_natural_allocation(extraSpace, static_cast<::guint>(block.size()),
                                                                Lumo::Base::blockAddress(block));
  std::vector<RequestedSize> distributed;
  distributed.reserve(block.size());
  for (const ::GtkRequestedSize& size : block) distributed.push_back(Lumo::Base::newPtr<RequestedSize>(&size));
  return {remainder, std::move(distributed)};
}
)"}},
      {"gtk_stock_add",
       {"stockAdd",
        {"Gtk.StockItem"},
        "void stockAdd(const std::vector<StockItem>& items);\n",
        R"(void stockAdd(const std::vector<StockItem>& items) {
  @FRAME@
  // GTK copies the items, strings included.
  std::vector<::GtkStockItem> block;
  block.reserve(items.size());
  for (const StockItem& item : items) block.push_back(*Lumo::Base::unsafeManagedPtrGetPtr(item));
  ::gtk_stock_add(Lumo::Base::blockAddress(block), static_cast<::guint>(block.size()));
}
)"}},
      {"gtk_stock_add_static",
       {"stockAddStatic",
        {"Gtk.StockItem"},
        "// GTK keeps the items for the rest of the program: they are handed over as\n"
        "// copies of their own, which nothing frees.\n"
        "void stockAddStatic(const std::vector<StockItem>& items);\n",
        R"(void stockAddStatic(const std::vector<StockItem>& items) {
  @FRAME@
  auto* block = g_new0(::GtkStockItem, items.size() + 1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ::GtkStockItem& item = *Lumo::Base::unsafeManagedPtrGetPtr(items[i]);
    block[i] = {g_strdup(item.stock_id), g_strdup(item.label), item.modifier, item.keyval,
                g_strdup(item.translation_domain)};
  }
  ::gtk_stock_add_static(block, static_cast<::guint>(items.size()));
}
)"}},
      {"gtk_stock_lookup",
       {"stockLookup",
        {"Gtk.StockItem"},
        "// Whether the id is known, and the item: all fields empty when it is not.\n"
        "std::tuple<bool, StockItem> stockLookup(std::string_view stockId);\n",
        R"(std::tuple<bool, StockItem> stockLookup(std::string_view stockId) {
  @FRAME@
  const std::string stockIdC(stockId);
  // GTK fills the item with pointers into its own table; the result is a copy.
  ::GtkStockItem item{};
  const bool known = ::gtk_stock_lookup(stockIdC.c_str(), &item) != FALSE;
  return {known, Lumo::Base::newPtr<StockItem>(&item)};
}
)"}},
      {"gtk_selection_add_targets",
       {"selectionAddTargets",
        {"Gtk.Widget", "Gdk.Atom", "Gtk.TargetEntry"},
        "void selectionAddTargets(const Widget& widget, const Gdk::Atom& selection,\n"
        "                         const std::vector<TargetEntry>& targets);\n",
        R"(void selectionAddTargets(const Widget& widget, const Gdk::Atom& selection,
                         const std::vector<TargetEntry>& targets) {
  @FRAME@
  std::vector<::GtkTargetEntry> block;
  block.reserve(targets.size());
  for (const TargetEntry& target : targets) block.push_back(*Lumo::Base::unsafeManagedPtrGetPtr(target));
  ::gtk_selection_add_targets(Lumo::Base::unsafeManagedPtrCastPtr(widget),
                              Lumo::Base::unsafeManagedPtrCastPtr(selection), Lumo::Base::blockAddress(block),
                              static_cast<::guint>(block.size()));
}
)"}},
      {"gtk_target_table_new_from_list",
       {"targetTableNewFromList",
        {"Gtk.TargetList", "Gtk.TargetEntry"},
        "// Copies of the list's entries. GTK makes no table of an empty list, which is\n"
        "// reported as an unexpected NULL.\n"
        "std::vector<TargetEntry> targetTableNewFromList(const TargetList& list);\n",
        R"(std::vector<TargetEntry> targetTableNewFromList(const TargetList& list) {
  @FRAME@
  ::gint count = 0;
  ::GtkTargetEntry* table = ::gtk_target_table_new_from_list(Lumo::Base::unsafeManagedPtrCastPtr(list), &count);
  Lumo::Base::checkUnexpectedReturnNULL("targetTableNewFromList", table);
  // The table and its target strings are GTK's allocations: released whole.
  const FunctionsDetail::OwnedTargetTable owned(table, count);
  std::vector<TargetEntry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (::gint i = 0; i < count; ++i) entries.push_back(Lumo::Base::newBoxed<TargetEntry>(&table[i]));
  return entries;
}
)"}},
      {"gtk_target_table_free",
       {"targetTableFree",
        {"Gtk.TargetEntry"},
        "// GTK frees the table and every target string in it: it gets a table of its\n"
        "// own, so the entries stay valid.\n"
        "void targetTableFree(const std::vector<TargetEntry>& targets);\n",
        R"(void targetTableFree(const std::vector<TargetEntry>& targets) {
  @FRAME@
  auto* table = g_new0(::GtkTargetEntry, targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const ::GtkTargetEntry& target = *Lumo::Base::unsafeManagedPtrGetPtr(targets[i]);
    table[i] = {g_strdup(target.target), target.flags, target.info};
  }
  ::gtk_target_table_free(table, static_cast<::gint>(targets.size()));
}
)"}},
      {"gtk_show_uri_on_window",
       {"showUriOnWindow",
        {"Gtk.Window"},
        "// Throws the GError exception GTK reports when no application shows the URI.\n"
        "void showUriOnWindow(const std::optional<Window>& parent, std::string_view uri, std::uint32_t timestamp);\n",
        R"(void showUriOnWindow(const std::optional<Window>& parent, std::string_view uri, std::uint32_t timestamp) {
  @FRAME@
  const std::string uriC(uri);
  // Success is the normal return, failure the GError: the boolean says no more.
  Lumo::Base::propagateGError([&](::GError** error) {
    return ::gtk_show_uri_on_window(parent ? Lumo::Base::unsafeManagedPtrCastPtr(*parent) : nullptr, uriC.c_str(),
                                    timestamp, error);
  });
}
)"}},
      {"gtk_show_uri",
       {"showUri",
        {"Gdk.Screen"},
        "// Throws the GError exception GTK reports when no application shows the URI.\n"
        "void showUri(const std::optional<Gdk::Screen>& screen, std::string_view uri, std::uint32_t timestamp);\n",
        R"(void showUri(const std::optional<Gdk::Screen>& screen, std::string_view uri, std::uint32_t timestamp) {
  @FRAME@
  const std::string uriC(uri);
  Lumo::Base::propagateGError([&](::GError** error) {
    return ::gtk_show_uri(screen ? Lumo::Base::unsafeManagedPtrCastPtr(*screen) : nullptr, uriC.c_str(), timestamp,
                          error);
  });
}
)"}},
      {"gtk_stock_set_translate_func",
       {"stockSetTranslateFunc",
        {"Gtk.TranslateFunc"},
        "// `func` translates the labels of the stock items of `domain` until another\n"
        "// function replaces it.\n"
        "void stockSetTranslateFunc(std::string_view domain, TranslateFunc func);\n",
        R"(void stockSetTranslateFunc(std::string_view domain, TranslateFunc func) {
  @FRAME@
  const std::string domainC(domain);
  // GTK releases the function through the destroy notify when it is replaced.
  const C_TranslateFunc function = mk_TranslateFunc(wrap_TranslateFunc(nullptr, drop_closures_TranslateFunc(std::move(func))));
  ::gtk_stock_set_translate_func(domainC.c_str(), function, reinterpret_cast<gpointer>(function),
                                 Lumo::Base::safeFreeFunPtrPtr);
}
)"}},
      {"gtk_print_run_page_setup_dialog_async",
       {"printRunPageSetupDialogAsync",
        {"Gtk.Window", "Gtk.PageSetup", "Gtk.PrintSettings", "Gtk.PageSetupDoneFunc"},
        "// Shows the dialog and returns; `doneCb` runs once, when the dialog ends.\n"
        "void printRunPageSetupDialogAsync(const std::optional<Window>& parent, const std::optional<PageSetup>& pageSetup,\n"
        "                                  const PrintSettings& settings, PageSetupDoneFunc doneCb);\n",
        R"(void printRunPageSetupDialogAsync(const std::optional<Window>& parent, const std::optional<PageSetup>& pageSetup,
                                  const PrintSettings& settings, PageSetupDoneFunc doneCb) {
  @FRAME@
  // The function releases itself after its one run, however the handler ends.
  auto* cell = Lumo::Base::callocMem<C_PageSetupDoneFunc>();
  *cell = mk_PageSetupDoneFunc(wrap_PageSetupDoneFunc(
      nullptr, [cell, done = std::move(doneCb)](const PageSetup& setup, gpointer) {
        const FunctionsDetail::OneShotRelease release(cell);
        done(setup);
      }));
  ::gtk_print_run_page_setup_dialog_async(parent ? Lumo::Base::unsafeManagedPtrCastPtr(*parent) : nullptr,
                                          pageSetup ? Lumo::Base::unsafeManagedPtrCastPtr(*pageSetup) : nullptr,
                                          Lumo::Base::unsafeManagedPtrCastPtr(settings), *cell, nullptr);
}
)"}},
  };
  // The map has static storage and no entry is added or removed after construction, so references
  // and iterators into it stay valid between calls. bindIrregular relies on this when it holds a
  // reference to an entry.
  return written;
}

// Gives the definition with its marker turned into two statements: the static record of the call
// site and the frame object that refers to it. `name` is the C++ name, "init" and not "gtk_init".
// A text without the marker comes back unchanged and with no error, so a misspelled marker would
// go into the generated source as it stands and fail only when that is compiled.
std::string withFrame(const std::string& text, const std::string& name) {
  // The record is static constexpr, so it exists for the whole program and outlives each frame
  // that refers to it. The first statement carries no indentation because the two spaces before
  // the marker in the template serve for it; the second follows a newline and has to bring its own
  // two spaces.
  const std::string frame = "static constexpr Lumo::Base::CallSite site" + callSite(name) +
                            ";\n  const Lumo::Base::CallFrame frame(site);";
  // The table is constant and its entries are used again, so the replacement works on a copy and
  // the stored template keeps its marker for the next call.
  std::string out = text;
  // Finds the first marker only. Each definition holds exactly one, and a second would stay in the
  // output as plain text.
  const auto at = out.find("@FRAME@");
  // The 7 is the length of "@FRAME@" and has to change with the marker. In the text of
  // rcGetDefaultFiles the first line with its newline takes 47 characters and the indentation 2,
  // so the marker is found at 49 and characters 49 to 55 give way to the two statements. The
  // newline after the marker stays and ends the second statement's line.
  if (at != std::string::npos) out.replace(at, 7, frame);
  return out;
}

}  // namespace

// Tells only that a hand-written text exists for this exact C identifier, prefix included. It does
// not look at the wrapper types, so bindIrregular can still give nothing for a function that
// answers true here.
bool isIrregular(const std::string& cIdentifier) { return table().count(cIdentifier) != 0; }

// Binds a function from its table entry. Only the C identifier is read from `function`: the
// arguments, result and ownership stated by the GIR play no part, so a change there has to be
// carried into the texts by hand. Nothing comes back in two cases, when the table has no entry and
// when a needed wrapper is not available; isIrregular tells them apart.
std::optional<Bound> bindIrregular(const Callable& function, const Available& available) {
  // The lookup uses the full C identifier, "gtk_init_check", since the GIR name without its prefix
  // would match no key.
  auto entry = table().find(function.cIdentifier);
  // No entry is an ordinary answer and not an error: the function has no hand-written text.
  if (entry == table().end()) return std::nullopt;
  // A reference is enough, as the entry lives in the static map; the texts are copied only once
  // the types have passed the check.
  const Written& w = entry->second;
  // One unavailable type is enough to give up the whole function, because its text is fixed and
  // cannot leave an argument out. targetsIncludeRichText, for example, needs both Gdk.Atom and
  // Gtk.TextBuffer, while init lists nothing and always passes. Available gathers the headers when
  // it is constructed, so a wrapper unit added to the output after that does not count as present.
  for (const std::string& type : w.needs) {
    if (!available.has(type)) return std::nullopt;
  }
  // `headers` and `byValue` are not filled here and stay empty in the result; the needed wrappers
  // are recorded in `types` alone.
  Bound bound;
  bound.name = w.name;
  // Copied as it stands, comment lines included. Nothing is added here from the GIR documentation,
  // so the C identifier and the summary are not part of this text.
  bound.declaration = w.declaration;
  // The C++ name goes in along with the text because the call-site record is made from it; the
  // name inside the template itself is not read.
  bound.definition = withFrame(w.definition, w.name);
  // The unit takes its includes from this set. An enumeration, flags or callback type brings its
  // header into the unit's own header, as with Gdk.ModifierType; a class or record that is not in
  // `byValue` is only forward declared there, and its wrapper header goes into the source.
  bound.types.insert(w.needs.begin(), w.needs.end());
  return bound;
}

}  // namespace LumoGen::Functions
