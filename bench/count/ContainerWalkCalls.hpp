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
//                        (gtk_container_forall).
bool runContainerWalkRow(std::string_view row, bool c, long calls);
