#pragma once
// The program's start: the command-line modes for scripts, or the windows.
int HomeplanMain(int argc, char** argv);
