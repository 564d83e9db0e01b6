#pragma once
#include <glib-object.h>
/* a header that includes X11's, whose macros Status and CursorShape are names of its types */
#include <X11/Xlib.h>
typedef enum { MINI_STATUS_NONE, MINI_STATUS_OK } MiniStatus;
GType mini_status_get_type(void);
typedef struct { int size; } MiniCursorShape;
MiniStatus mini_status_of(MiniCursorShape* shape);
