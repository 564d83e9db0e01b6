#pragma once
#include <glib-object.h>
/* as gst/check/internal-check.h: a macro named like a member of the C++ streams */
void mini_failed(const char* file, int line, const char* message, ...);
#define ck_abort_msg(...) mini_failed(__FILE__, __LINE__, "Failed", ##__VA_ARGS__, NULL)
#define fail ck_abort_msg
gboolean mini_run(void);
