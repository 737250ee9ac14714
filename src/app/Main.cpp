/*
 * Passes the command line to GameMain and returns its status.
 */
#include "app/GameMain.h"

int main(int argc, char** argv) {
    return Plushko::App::GameMain(argc, argv);
}
