// SPDX-License-Identifier: MIT
// A sample of every operation against the hardware x87 (x86 builds only); the long run is
// the differential command of the fuzz tools.
#include <gtest/gtest.h>

#include "differential.h"

#ifdef INDEMNITY_HAVE_X87

namespace indemnity {
namespace {

TEST(ExtendedAgainstX87, EveryOperationAgreesOnASample) {
  for (const differential::Kind kind : differential::kKinds) {
    SCOPED_TRACE(differential::Name(kind));
    EXPECT_EQ(differential::Run(kind, 20000, 1 + static_cast<int>(kind)), 0u);
  }
}

}  // namespace
}  // namespace indemnity

#endif
