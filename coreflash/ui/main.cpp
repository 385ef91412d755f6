/*
 * Starts Qt, then returns CCoreflashApp's exit code as the program's.
 */
#include <QApplication>

#include "coreflash/ui/CoreflashApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CCoreflashApp coreflash;
    return coreflash.InitInstance();
}
