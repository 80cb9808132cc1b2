// Names a table's test after its row.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace md5_core_test {

struct TRowName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
    return row.param.Name;
  }
};

}  // namespace md5_core_test
