#pragma once
#include <glib-object.h>
/* the same names where no header includes X11 */
typedef enum { MINI_STATUS_NONE, MINI_STATUS_OK } MiniStatus;
GType mini_status_get_type(void);
typedef struct { int size; } MiniCursorShape;
MiniStatus mini_status_of(MiniCursorShape* shape);
