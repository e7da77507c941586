/*
 * Returns 1 for every argument, without looking at it.
 */
#include "plandata/ListCommand.h"

int RunListCommand(const char*) { return 1; }
