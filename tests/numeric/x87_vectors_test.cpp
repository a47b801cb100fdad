// SPDX-License-Identifier: MIT
// The frozen x87 vectors, on every processor.
#include "numeric/x87_vectors.h"

#include <gtest/gtest.h>

namespace indemnity::differential {
namespace {

TEST(X87Vectors, EveryVectorGivesWhatTheX87Gave) {
  const VectorResults results = CheckX87Vectors();
  EXPECT_GT(results.checked, 400);
  for (const std::string& difference : results.differences) ADD_FAILURE() << difference;
}

}  // namespace
}  // namespace indemnity::differential
