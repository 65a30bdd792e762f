#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TessivoTest::isolate_test_environment();
    testing::InitGoogleTest(&argc, argv);
    TessivoTest::isolate_each_test();
    return RUN_ALL_TESTS();
}
