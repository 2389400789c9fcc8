/*
 * Hands the arguments, without the program name, to RunApp and returns its status.
 */
#include <string>
#include <vector>

#include "app/app_main.h"

int main(int argc, char** argv) {
    return ShapePuzzle::RunApp(std::vector<std::string>(argv + 1, argv + argc));
}
