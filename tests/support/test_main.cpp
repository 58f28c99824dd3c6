// The main of every GoogleTest program: marks its start, runs the tests and marks a clean exit when all passed.
#include <gtest/gtest.h>

#include "exit_marker.h"

int main(int argc, char** argv) {
    brimsel_mark_start();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (result == 0) brimsel_mark_clean_exit();
    return result;
}
