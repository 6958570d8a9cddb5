#include <QCoreApplication>

#include <gtest/gtest.h>

// The scenario's steps build on each other, in the order they are written: run them in one
// process, never shuffled.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
