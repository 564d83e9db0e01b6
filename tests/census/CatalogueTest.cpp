// The classes the censuses make without arguments, probed once for every
// census of a test run and written where LUMO_CENSUS_CATALOGUE names (the
// censuses' tests require this one first).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Introspection.hpp"

namespace {

using namespace Census;

TEST(CensusCatalogue, ClassesMadeWithoutArgumentsAreProbedOnceForEveryCensus) {
  const char* path = std::getenv("LUMO_CENSUS_CATALOGUE");
  if (path == nullptr) GTEST_SKIP() << "no LUMO_CENSUS_CATALOGUE to write the classes to";
  const Catalogue probed = probeCatalogue();
  // A plain label is made without arguments wherever GTK runs.
  ASSERT_NE(std::find(probed.constructible.begin(), probed.constructible.end(), GTK_TYPE_LABEL),
            probed.constructible.end());
  writeCatalogue(probed, path);
}

}  // namespace
