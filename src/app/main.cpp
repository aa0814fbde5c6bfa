/*
 * Hands the arguments after the program's name to runProgram and returns its result.
 */
#include <string>
#include <vector>

#include "app/program/game_program.h"

int main(int argc, char** argv) { return scopa::app::runProgram({argv + 1, argv + argc}); }
