/*
 * Hands the arguments and standard streams to CaldaMain and returns its result.
 */
#include <iostream>

#include "app/cli.h"

int main(int argc, char** argv) { return app::CaldaMain(argc, argv, std::cout, std::cerr); }
