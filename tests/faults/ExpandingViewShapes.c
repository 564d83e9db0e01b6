/*
 * Builds a tree view whose last unreference does tree work: finalize gives the view a fresh
 * two-folder model, expands rows of it as `expansion` says, then takes the model away and chains
 * up. The constructor stores the choice that finalize later reads. A file-wide counter, never
 * reset, goes up once per finalized view, so callers should compare differences rather than
 * totals.
 */
#include "ExpandingViewShapes.h"

typedef struct {
  GtkTreeView parent_instance;
  ShapesExpansion expansion;
} ShapesExpandingView;
typedef struct {
  GtkTreeViewClass parent_class;
} ShapesExpandingViewClass;
G_DEFINE_TYPE(ShapesExpandingView, shapes_expanding_view, GTK_TYPE_TREE_VIEW)

static guint finalized;

/* Two folders, each with a folder holding a message. */
static GtkTreeModel *folders(void) {
  GtkTreeStore *store = gtk_tree_store_new(1, G_TYPE_STRING);
  for (int i = 0; i < 2; ++i) {
    GtkTreeIter folder, inner, message;
    /* Position -1 appends; the last -1 ends the column list. */
    gtk_tree_store_insert_with_values(store, &folder, NULL, -1, 0, "folder", -1);
    gtk_tree_store_insert_with_values(store, &inner, &folder, -1, 0, "inner", -1);
    gtk_tree_store_insert_with_values(store, &message, &inner, -1, 0, "message", -1);
  }
  return GTK_TREE_MODEL(store);
}

static void shapes_expanding_view_finalize(GObject *object) {
  ShapesExpandingView *self = (ShapesExpandingView *)object;
  GtkTreeView *view = GTK_TREE_VIEW(object);
  /* This reference is finalize's own; the view takes another in set_model. */
  GtkTreeModel *model = folders();
  GtkTreePath *top = gtk_tree_path_new_from_string("1");
  /* "1:0:0" is the second folder's message, two levels below `top`. */
  GtkTreePath *message = gtk_tree_path_new_from_string("1:0:0");
  gtk_tree_view_set_model(view, model);
  switch (self->expansion) {
    case SHAPES_EXPAND_ROW: gtk_tree_view_expand_row(view, top, FALSE); break;
    case SHAPES_EXPAND_TO_PATH: gtk_tree_view_expand_to_path(view, message); break;
    case SHAPES_EXPAND_ALL: gtk_tree_view_expand_all(view); break;
    /* Takes SHAPES_EXPAND_COLLAPSE and any value without a case above. */
    default:
      gtk_tree_view_expand_row(view, top, TRUE);
      gtk_tree_view_collapse_row(view, top);
      break;
  }
  gtk_tree_path_free(message);
  gtk_tree_path_free(top);
  /* The model goes with the view, as GTK's dispose would have let it go. */
  gtk_tree_view_set_model(view, NULL);
  g_object_unref(model);
  ++finalized;
  /* Must come last, since the parent's finalize ends the instance's life. */
  G_OBJECT_CLASS(shapes_expanding_view_parent_class)->finalize(object);
}

static void shapes_expanding_view_class_init(ShapesExpandingViewClass *klass) {
  G_OBJECT_CLASS(klass)->finalize = shapes_expanding_view_finalize;
}

static void shapes_expanding_view_init(ShapesExpandingView *self) { self->expansion = SHAPES_EXPAND_ROW; }

GtkWidget *shapes_expanding_view_new(ShapesExpansion expansion) {
  ShapesExpandingView *view = g_object_new(shapes_expanding_view_get_type(), NULL);
  /* Replaces the SHAPES_EXPAND_ROW that init set during g_object_new. */
  view->expansion = expansion;
  return GTK_WIDGET(view);
}

guint shapes_expanding_views_finalized(void) { return finalized; }
