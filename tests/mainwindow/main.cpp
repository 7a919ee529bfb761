#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Real widgets, no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("KESTROW_CORPUS"))
        qputenv("KESTROW_CORPUS", KESTROW_CORPUS_DIR);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
