// The walks of a container's children through the binding, beside GTK's own
// walk in C (ContainerWalkCalls.cpp).
#pragma once

#include <string_view>

// Runs `row` where it is one of these, and tells whether it was:
//   container-foreach-N  one child visited of a walk of a box of N labels,
//                        through containerForeach with a lambda counting
//                        the children (C: gtk_container_foreach with a
//                        function counting them); CALLS a multiple of N;
//   container-forall-N   the same through containerForall
//                        (gtk_container_forall);
//   destroying-walk-N    one child of a box of N labels, made and put in
//                        through the binding (labelNew, containerAdd), then
//                        destroyed by containerForeach with a lambda calling
//                        widgetDestroy (C: gtk_container_foreach with
//                        gtk_widget_destroy); CALLS a multiple of N;
//   list-box-rebuild-N   the same of a list box's N rows, each a label put
//                        in by listBoxInsert.
bool runContainerWalkRow(std::string_view row, bool c, long calls);
