#pragma once
// Owns the windows of the program: creates them once in their fixed order
// (the main window first, as it reads "Conf.txt"; all others hidden) and
// destroys them in reverse order. One exists while the program runs; tests
// make one per program start they play.
class WindowOwner {
  public:
    WindowOwner();
    ~WindowOwner();
    WindowOwner(const WindowOwner&) = delete;
    WindowOwner& operator=(const WindowOwner&) = delete;
};
