// SPDX-License-Identifier: MIT
#include "Application.h"

// Hands the command line to runApplication and returns its exit code.
int main(int argc, char** argv)
{
    return vellaro::runApplication(argc, argv);
}
