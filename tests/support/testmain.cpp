/*
 * Runs every test under a Qt core application and points KESTROW_CORPUS at the build-time corpus
 * folder unless it is already set.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("KESTROW_CORPUS"))
        qputenv("KESTROW_CORPUS", KESTROW_CORPUS_DIR);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
