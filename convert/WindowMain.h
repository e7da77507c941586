#pragma once
// dataconv with its window: the part of the program that needs Qt. On Linux
// it is a module of its own (dataconv_window.so beside the program), loaded
// only when the window opens, so that converting files from the command line
// loads no Qt library.

extern "C" int DataconvWindowMain(int argc, char** argv);
