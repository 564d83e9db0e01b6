#include "FilterHides.hpp"

namespace Lumo::Gtk::Guards {

namespace {

GQuark visibleColumnQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-gtk-visible-column");
  return quark;
}

// The truth value the filter reads of a written value: as the store keeps
// it in a truth column. A value that is none the store refuses elsewhere.
bool writtenTrue(const Lumo::Base::GValue& written, bool& truth) { return truthOf(written.cValue(), truth); }

}  // namespace

bool truthOf(const ::GValue* value, bool& truth) {
  if (G_VALUE_HOLDS_BOOLEAN(value)) {
    truth = g_value_get_boolean(value) != FALSE;
    return true;
  }
  ::GValue converted = G_VALUE_INIT;
  g_value_init(&converted, G_TYPE_BOOLEAN);
  const bool done = g_value_type_transformable(G_VALUE_TYPE(value), G_TYPE_BOOLEAN) && g_value_transform(value, &converted);
  truth = done && g_value_get_boolean(&converted) != FALSE;
  g_value_unset(&converted);
  return done;
}

bool decidesAsGtk(GtkTreeModel* filter) {
  const auto* own = static_cast<GtkTreeModelFilterClass*>(g_type_class_peek(GTK_TYPE_TREE_MODEL_FILTER));
  return own != nullptr && GTK_TREE_MODEL_FILTER_GET_CLASS(filter)->visible == own->visible;
}

void noteVisibleColumn(GtkTreeModelFilter* filter, std::int32_t column) {
  g_object_set_qdata(G_OBJECT(filter), visibleColumnQuark(), GINT_TO_POINTER(column + 1));
}

bool hidesByColumnOnly(GtkTreeModel* filter) {
  return g_object_get_qdata(G_OBJECT(filter), visibleColumnQuark()) != nullptr && decidesAsGtk(filter);
}

bool cellsHide(GtkTreeModel* filter, const StoreCells& cells) {
  const int noted = GPOINTER_TO_INT(g_object_get_qdata(G_OBJECT(filter), visibleColumnQuark()));
  if (noted == 0 || !decidesAsGtk(filter)) return false;
  // The store writes the cells in order: the last write of the column stays.
  bool hides = false;
  for (std::size_t i = 0; i < cells.columns.size() && i < cells.values.size(); ++i) {
    bool truth = true;
    if (cells.columns[i] == noted - 1 && writtenTrue(cells.values[i], truth)) hides = !truth;
  }
  return hides;
}

bool hiddenNow(GtkTreeModel* filter, GtkTreeModel* child, GtkTreeIter row) {
  auto* klass = GTK_TREE_MODEL_FILTER_GET_CLASS(filter);
  return klass->visible != nullptr && !klass->visible(GTK_TREE_MODEL_FILTER(filter), child, &row);
}

}  // namespace Lumo::Gtk::Guards
