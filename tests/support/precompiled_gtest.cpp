// The program that compiles the GoogleTest header for every test program of
// the tree (tests/kestrune_test.cmake); it holds no test of its own.
#include <gtest/gtest.h>
