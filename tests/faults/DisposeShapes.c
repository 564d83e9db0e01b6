/*
 * Builds small GTK widget classes and a removable pair of wrappers around GtkWidget's dispose and
 * constructed. GObject copies the parent's class struct into a new class before its class_init
 * runs, so each class holds the function pointers its parent had at that moment, and the order in
 * which classes are made and wrappers installed decides who calls what. The wrappers count calls,
 * pass them on, and abort the process if called after removal.
 */
#include "DisposeShapes.h"

#include <stdio.h>
#include <stdlib.h>

/* The parent struct must come first in the instance and class structs, so that a pointer to the
   type is also a valid pointer to its parent. */
typedef struct {
  GtkExpander parent_instance;
} ShapesKeptExpander;
typedef struct {
  GtkExpanderClass parent_class;
} ShapesKeptExpanderClass;
G_DEFINE_TYPE(ShapesKeptExpander, shapes_kept_expander, GTK_TYPE_EXPANDER)

static void (*kept_expander_parent_dispose)(GObject *object);

static void shapes_kept_expander_dispose(GObject *object) { kept_expander_parent_dispose(object); }

static void shapes_kept_expander_class_init(ShapesKeptExpanderClass *klass) {
  /* Saved before the slot is overwritten; the other way round, dispose would call itself without
     end. The saved pointer stays fixed, so later changes to the parent's slot go unnoticed. */
  kept_expander_parent_dispose = G_OBJECT_CLASS(klass)->dispose;
  G_OBJECT_CLASS(klass)->dispose = shapes_kept_expander_dispose;
}

static void shapes_kept_expander_init(ShapesKeptExpander *self) { (void)self; }

typedef struct {
  GtkTextView parent_instance;
} ShapesKeptTextView;
typedef struct {
  GtkTextViewClass parent_class;
} ShapesKeptTextViewClass;
G_DEFINE_TYPE(ShapesKeptTextView, shapes_kept_text_view, GTK_TYPE_TEXT_VIEW)

static void (*kept_text_view_parent_dispose)(GObject *object);

static void shapes_kept_text_view_dispose(GObject *object) { kept_text_view_parent_dispose(object); }

static void shapes_kept_text_view_class_init(ShapesKeptTextViewClass *klass) {
  kept_text_view_parent_dispose = G_OBJECT_CLASS(klass)->dispose;
  G_OBJECT_CLASS(klass)->dispose = shapes_kept_text_view_dispose;
}

static void shapes_kept_text_view_init(ShapesKeptTextView *self) { (void)self; }

static ShapesClassInitCall class_init_call;

/* Must be set before the calling expander's class is first made, as class_init runs once; NULL
   skips the call. */
void shapes_call_from_class_init(ShapesClassInitCall call) { class_init_call = call; }

typedef struct {
  GtkExpander parent_instance;
} ShapesCallingExpander;
typedef struct {
  GtkExpanderClass parent_class;
} ShapesCallingExpanderClass;
G_DEFINE_TYPE(ShapesCallingExpander, shapes_calling_expander, GTK_TYPE_EXPANDER)

static void shapes_calling_expander_class_init(ShapesCallingExpanderClass *klass) {
  (void)klass;
  if (class_init_call != NULL) class_init_call();
}

static void shapes_calling_expander_init(ShapesCallingExpander *self) { (void)self; }

/* Making this class makes its parent's first, which runs the stored call if that has not happened
   yet. */
typedef struct {
  ShapesCallingExpander parent_instance;
} ShapesBelowCallingExpander;
typedef struct {
  ShapesCallingExpanderClass parent_class;
} ShapesBelowCallingExpanderClass;
G_DEFINE_TYPE(ShapesBelowCallingExpander, shapes_below_calling_expander, shapes_calling_expander_get_type())

static void shapes_below_calling_expander_class_init(ShapesBelowCallingExpanderClass *klass) { (void)klass; }

static void shapes_below_calling_expander_init(ShapesBelowCallingExpander *self) { (void)self; }

/* Overrides nothing, so it uses whatever GtkWidget's slots hold when its class is made. */
typedef struct {
  GtkWidget parent_instance;
} ShapesPlainWidget;
typedef struct {
  GtkWidgetClass parent_class;
} ShapesPlainWidgetClass;
G_DEFINE_TYPE(ShapesPlainWidget, shapes_plain_widget, GTK_TYPE_WIDGET)

static void shapes_plain_widget_class_init(ShapesPlainWidgetClass *klass) { (void)klass; }

static void shapes_plain_widget_init(ShapesPlainWidget *self) { (void)self; }

static void (*module_found_dispose)(GObject *object);
static void (*module_found_constructed)(GObject *object);
static guint module_count;
static guint module_constructed_count;
static gboolean module_gone;

static void module_check_loaded(void) {
  if (module_gone) {
    fprintf(stderr, "a function of a module that is gone was called\n");
    abort();
  }
}

static void module_dispose(GObject *object) {
  module_check_loaded();
  /* Counts calls, not widgets: GObject may run dispose more than once on one object. */
  ++module_count;
  module_found_dispose(object);
}

static void module_constructed(GObject *object) {
  module_check_loaded();
  ++module_constructed_count;
  module_found_constructed(object);
}

void shapes_install_dispose_module(void) {
  /* The reference is never released, which keeps the class alive for the peek on removal. */
  GObjectClass *widget_class = g_type_class_ref(GTK_TYPE_WIDGET);
  module_found_dispose = widget_class->dispose;
  widget_class->dispose = module_dispose;
  module_found_constructed = widget_class->constructed;
  widget_class->constructed = module_constructed;
}

gboolean shapes_remove_dispose_module(void) {
  GObjectClass *widget_class = g_type_class_peek(GTK_TYPE_WIDGET);
  /* Compared before either slot is restored, since restoring would make the comparison fail. */
  gboolean removed = widget_class->dispose == module_dispose && widget_class->constructed == module_constructed;
  /* A slot that someone else has since replaced is left alone, and the result is then FALSE. */
  if (widget_class->dispose == module_dispose) widget_class->dispose = module_found_dispose;
  if (widget_class->constructed == module_constructed) widget_class->constructed = module_found_constructed;
  module_gone = TRUE;
  return removed;
}

guint shapes_dispose_module_count(void) { return module_count; }

guint shapes_constructed_module_count(void) { return module_constructed_count; }
