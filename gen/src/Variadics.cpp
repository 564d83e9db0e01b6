/*
 * Matches each C function that takes variable arguments or a va_list with what a program should
 * use instead, and renders the answers as comment lines for the generated headers. replacementOf
 * decides one case: it looks for a fitting name among the owner's callables first and falls back
 * on the fixed table. notesBefore keeps the answers that name a given C function and adds table
 * rows from other owners, while constructorNotes keeps those that consist of advice alone. Nothing
 * is stored between calls except the constant table.
 */
#include "Variadics.hpp"

#include <optional>
#include <sstream>

namespace LumoGen::Variadics {

const std::vector<Row>& table() {
  // Built on the first call and kept until the program ends, so the row pointers that rowOf
  // returns stay valid. A row with an empty replacement must carry advice, since constructorNotes
  // prints nothing else after its colon; a row with a replacement may leave the advice empty.
  static const std::vector<Row> rows = {
      {"gtk_actionable_set_action_target", "gtk_actionable_set_action_target_value", "with the target as a GVariant"},
      {"gtk_binding_entry_add_signal", "gtk_binding_entry_add_signal_from_string", ""},
      {"gtk_builder_add_callback_symbols", "gtk_builder_add_callback_symbol", "once for each handler"},
      {"gtk_cell_area_add_with_properties", "gtk_cell_area_add", "then cellAreaCellSetProperty for each property"},
      {"gtk_cell_layout_set_attributes", "gtk_cell_layout_add_attribute", "once for each attribute"},
      {"gtk_container_add_with_properties", "gtk_container_add", "then containerChildSetProperty for each property"},
      {"gtk_dialog_new_with_buttons", "gtk_dialog_new",
       "then dialogAddButton for each button (or Lumo::Base::constructObject<Dialog> with construction values)"},
      {"gtk_dialog_add_buttons", "gtk_dialog_add_button", "once for each button"},
      {"gtk_file_chooser_dialog_new", "",
       "make one with Lumo::Base::constructObject<FileChooserDialog> and construction values "
       "(constructWindowTitle, constructFileChooserAction), then dialogAddButton for each button"},
      {"gtk_info_bar_new_with_buttons", "gtk_info_bar_new", "then infoBarAddButton for each button"},
      {"gtk_info_bar_add_buttons", "gtk_info_bar_add_button", "once for each button"},
      {"gtk_message_dialog_new", "",
       "make one with Lumo::Base::constructObject<MessageDialog> and construction values "
       "(constructMessageDialogMessageType, constructMessageDialogButtons, constructMessageDialogText)"},
      {"gtk_message_dialog_new_with_markup", "",
       "make one with Lumo::Base::constructObject<MessageDialog> and construction values "
       "(constructMessageDialogText, constructMessageDialogUseMarkup)"},
      {"gtk_message_dialog_format_secondary_text", "", "set the property \"secondary-text\""},
      {"gtk_message_dialog_format_secondary_markup", "",
       "set the properties \"secondary-text\" and \"secondary-use-markup\""},
      {"gtk_recent_chooser_dialog_new", "",
       "make one with Lumo::Base::constructObject<RecentChooserDialog> and construction values, then "
       "dialogAddButton for each button"},
      {"gtk_recent_chooser_dialog_new_for_manager", "",
       "make one with Lumo::Base::constructObject<RecentChooserDialog> and construction values "
       "(constructRecentChooserRecentManager), then dialogAddButton for each button"},
      {"gtk_style_get", "gtk_style_get_style_property", "once for each property"},
      {"gtk_text_buffer_create_tag", "gtk_text_tag_new",
       "set its properties, then textTagTableAdd(textBufferGetTagTable(buffer), tag)"},
      {"gtk_text_buffer_insert_with_tags", "gtk_text_buffer_insert", "then textBufferApplyTag for each tag"},
      {"gtk_text_buffer_insert_with_tags_by_name", "gtk_text_buffer_insert",
       "then textBufferApplyTagByName for each tag"},
      {"gtk_tree_model_get", "gtk_tree_model_get_value", "once for each column"},
      {"gtk_tree_view_insert_column_with_attributes", "gtk_tree_view_insert_column",
       "with a column from treeViewColumnNew, treeViewColumnPackStart and treeViewColumnAddAttribute"},
      {"gtk_tree_view_column_new_with_attributes", "gtk_tree_view_column_new",
       "then treeViewColumnPackStart and treeViewColumnAddAttribute for each attribute"},
      {"gtk_tree_view_column_set_attributes", "gtk_tree_view_column_add_attribute", "once for each attribute"},
      {"gtk_widget_new", "", "make one with Lumo::Base::constructObject and construction values"},
      {"gtk_show_about_dialog", "gtk_about_dialog_new", "then set its properties and show it"},
  };
  return rows;
}

bool isVariadic(const Callable& callable) {
  for (const Parameter& p : callable.parameters) {
    if (p.type.kind == TypeRef::Kind::Varargs || p.type.name == "va_list") return true;
  }
  return false;
}

namespace {

// Looks up by full C identifier, unlike namedIn, which compares the callable's shorter name.
const Row* rowOf(const std::string& variadic) {
  for (const Row& row : table()) {
    if (row.variadic == variadic) return &row;
  }
  return nullptr;
}

// The result points into the owner's own vectors, so it lasts only as long as they do. The first
// match wins, in the order the owner lists them.
const Callable* namedIn(const Owner& owner, const std::string& name) {
  for (const std::vector<Callable>* callables : owner) {
    for (const Callable& c : *callables) {
      if (c.name == name) return &c;
    }
  }
  return nullptr;
}

// What stands in for `variadic`: by rule a callable of its owner, else the
// table's row (with the C identifier of its replacement, or none).
struct Replacement {
  std::string cIdentifier;
  std::string advice;
};

// An empty optional means nothing is known and no note is written; a Replacement with an empty
// cIdentifier means there is advice but no function to attach it to. The two callers rely on that
// difference.
std::optional<Replacement> replacementOf(const Callable& variadic, const Owner& owner) {
  const std::string suffix = "_valist";
  // The length test keeps a bare "_valist" from yielding an empty base name. "set_valist" has ten
  // characters, loses seven and leaves "set".
  if (variadic.name.size() > suffix.size() && variadic.name.ends_with(suffix)) {
    const Callable* base = namedIn(owner, variadic.name.substr(0, variadic.name.size() - suffix.size()));
    // The answer is whatever replaces the base, not the base itself. Each step shortens the name,
    // so the recursion ends. Without a base in the owner the search stops here, and the table is
    // not asked.
    return base != nullptr && base != &variadic ? replacementOf(*base, owner) : std::nullopt;
  }
  if (!variadic.shadowedBy.empty()) {
    // A shadowing name that the owner does not hold falls through to the rules below.
    if (const Callable* shadowing = namedIn(owner, variadic.shadowedBy)) return Replacement{shadowing->cIdentifier, ""};
  }
  // The order is the preference: for "set" it tries "set_property", then "setv", then
  // "set_from_array". A candidate that is itself variadic is passed over, as it has no binding
  // either.
  for (const char* form : {"_property", "v", "_from_array"}) {
    const Callable* other = namedIn(owner, variadic.name + form);
    if (other != nullptr && !isVariadic(*other)) return Replacement{other->cIdentifier, ""};
  }
  if (const Row* row = rowOf(variadic.cIdentifier)) return Replacement{row->replacement, row->advice};
  return std::nullopt;
}

bool takesValist(const Callable& callable) {
  for (const Parameter& p : callable.parameters) {
    if (p.type.name == "va_list") return true;
  }
  return false;
}

// "takes variable arguments" or "takes a va_list".
std::string whatItTakes(const Callable* variadic) {
  // A null pointer stands for a function known only from its table row, whose parameters cannot be
  // inspected.
  return variadic != nullptr && takesValist(*variadic) ? "takes a va_list" : "takes variable arguments";
}

// With advice the line reads "// Use this for gtk_dialog_add_buttons, which takes variable
// arguments; once for each button."; without it, the semicolon goes too.
void note(std::ostringstream& out, const std::string& variadic, const std::string& takes, const std::string& advice) {
  out << "// Use this for " << variadic << ", which " << takes << (advice.empty() ? "" : "; ") << advice << ".\n";
}

}  // namespace

std::string notesBefore(const Callable& replacement, const Owner& owner) {
  // An empty identifier would otherwise equal that of every advice-only result and collect notes
  // that belong to constructorNotes.
  if (replacement.cIdentifier.empty()) return {};
  std::ostringstream out;
  for (const std::vector<Callable>* callables : owner) {
    for (const Callable& c : *callables) {
      if (!isVariadic(c)) continue;
      const std::optional<Replacement> found = replacementOf(c, owner);
      if (found && found->cIdentifier == replacement.cIdentifier) {
        note(out, c.cIdentifier, whatItTakes(&c), found->advice);
      }
    }
  }
  // The table's rows whose variadic function another owner declares.
  for (const Row& row : table()) {
    // Functions of this owner were settled by the loop above, where a rule may have overruled the
    // table, so repeating their rows could duplicate or contradict a note. The row for
    // gtk_text_buffer_create_tag is written here when the replacement is gtk_text_tag_new,
    // declared by a different class.
    bool own = false;
    for (const std::vector<Callable>* callables : owner) {
      for (const Callable& c : *callables) own = own || c.cIdentifier == row.variadic;
    }
    if (!own && row.replacement == replacement.cIdentifier) {
      note(out, row.variadic, whatItTakes(nullptr), row.advice);
    }
  }
  return out.str();
}

std::string constructorNotes(const Owner& owner) {
  std::ostringstream out;
  for (const std::vector<Callable>* callables : owner) {
    for (const Callable& c : *callables) {
      if (!isVariadic(c)) continue;
      const std::optional<Replacement> found = replacementOf(c, owner);
      // Nothing here checks that the callable is a constructor: a variadic method with advice
      // alone, such as gtk_message_dialog_format_secondary_text, gets its line here too.
      if (found && found->cIdentifier.empty()) {
        out << "// " << c.cIdentifier << " " << whatItTakes(&c) << ": " << found->advice << ".\n";
      }
    }
  }
  return out.str();
}

}  // namespace LumoGen::Variadics
