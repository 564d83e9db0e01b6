/*
 * Keeps one child, a label or a tree view, inside a windowless container and counts the containers
 * finalized. Since g_object_new hands init no arguments, the choice of child travels in a static
 * flag; init parents the child, forall and size_allocate serve it, and finalize releases it.
 */
#include "InternalChildShapes.h"

typedef struct {
  GtkContainer parent_instance;
  GtkWidget *internal;
} ShapesInternalChildBox;
typedef struct {
  GtkContainerClass parent_class;
} ShapesInternalChildBoxClass;
G_DEFINE_TYPE(ShapesInternalChildBox, shapes_internal_child_box, GTK_TYPE_CONTAINER)

static guint finalized;
static gboolean next_holds_view;  /* the internal child the next container makes */

static void shapes_internal_child_box_forall(GtkContainer *container, gboolean include_internals,
                                             GtkCallback callback, gpointer data) {
  ShapesInternalChildBox *self = (ShapesInternalChildBox *)container;
  if (include_internals && self->internal != NULL) callback(self->internal, data);
}

static void shapes_internal_child_box_size_allocate(GtkWidget *widget, GtkAllocation *allocation) {
  ShapesInternalChildBox *self = (ShapesInternalChildBox *)widget;
  gtk_widget_set_allocation(widget, allocation);
  if (self->internal != NULL) {
    GtkRequisition natural;
    /* GTK warns when a widget is allocated before its size is asked for; the answer goes unused,
       and the child gets the whole allocation. */
    gtk_widget_get_preferred_size(self->internal, NULL, &natural);
    gtk_widget_size_allocate(self->internal, allocation);
  }
}

static void shapes_internal_child_box_finalize(GObject *object) {
  ShapesInternalChildBox *self = (ShapesInternalChildBox *)object;
  /* The container is being freed: its child leaves it, as its last owner. */
  gtk_widget_unparent(self->internal);
  /* Cleared before chaining up, as the child may be freed by now and forall tests this pointer. */
  self->internal = NULL;
  ++finalized;
  G_OBJECT_CLASS(shapes_internal_child_box_parent_class)->finalize(object);
}

static void shapes_internal_child_box_class_init(ShapesInternalChildBoxClass *klass) {
  G_OBJECT_CLASS(klass)->finalize = shapes_internal_child_box_finalize;
  GTK_WIDGET_CLASS(klass)->size_allocate = shapes_internal_child_box_size_allocate;
  GTK_CONTAINER_CLASS(klass)->forall = shapes_internal_child_box_forall;
}

static void shapes_internal_child_box_init(ShapesInternalChildBox *self) {
  gtk_widget_set_has_window(GTK_WIDGET(self), FALSE);
  self->internal = next_holds_view ? gtk_tree_view_new() : gtk_label_new("internal");
  /* Sinks the child's floating reference, so the container owns it until finalize unparents it. */
  gtk_widget_set_parent(self->internal, GTK_WIDGET(self));
  gtk_widget_show(self->internal);
}

GtkWidget *shapes_internal_view_box_new(void) {
  next_holds_view = TRUE;
  GtkWidget *box = g_object_new(shapes_internal_child_box_get_type(), NULL);
  /* Put back at once, so that a box made from the type alone gets the label. */
  next_holds_view = FALSE;
  return box;
}

guint shapes_internal_child_boxes_finalized(void) { return finalized; }
