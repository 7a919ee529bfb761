/*
 * Runs the window tests with real widgets on the offscreen platform. The screen is set to 1280 x
 * 720, written to a temporary config file. A platform named by the caller is kept, as is a corpus
 * path the caller set.
 */
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Real widgets, no display needed, on the screen of a small laptop
    // (1280 x 720), which the window must fit on.
    QTemporaryDir screenDir;
    const QString screen = screenDir.filePath(QStringLiteral("screen.json"));
    QFile config(screen);
    // Exits with 2 if the screen config cannot be written.
    if (!config.open(QIODevice::WriteOnly)
        || config.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1280, "height": 720,
                            "logicalDpi": 96, "logicalBpp": 32, "dpr": 1}]})")
            < 0)
        return 2;
    config.close();
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // The screen file is only added when no platform is named or the plain offscreen one is; any
    // other platform is left as set.
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen));
    if (qEnvironmentVariableIsEmpty("KESTROW_CORPUS"))
        qputenv("KESTROW_CORPUS", KESTROW_CORPUS_DIR);
    // The QApplication must exist before any test builds a widget.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
