// Desktop tests run under the offscreen platform inside one QApplication.
#include <gtest/gtest.h>

#include "workspace/heap.hpp"

#include <QApplication>

int main(int argc, char** argv) {
    corvanel::restartWithHugePages(argv);  // the heap as the desktop program has it
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
