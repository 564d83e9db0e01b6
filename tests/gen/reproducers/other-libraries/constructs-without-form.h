#pragma once
#include <glib-object.h>
/* valid GIR the binding has no form for: constants beyond 32-bit integers and texts, names beginning with a digit */
#define MINI_0 0
#define MINI_INFINITE G_MAXUINT
#define MINI_NONE G_MAXUINT64
#define MINI_PROPAGATE TRUE
#define MINI_PI 3.141593
#define MINI_LIMIT 12
typedef enum { MINI_COPY_META = 1, MINI_COPY_DATA = 2 } MiniCopyFlags;
#define MINI_COPY_ALL ((MiniCopyFlags) (MINI_COPY_META | MINI_COPY_DATA))
GType mini_copy_flags_get_type(void);
typedef struct _MiniMatrix { gdouble scale; } MiniMatrix;
void mini_matrix_2d(MiniMatrix* matrix);
void mini_matrix_scale_by(MiniMatrix* matrix, gdouble by);
void mini_3d(void);
