// The desktop program: the window and everything behind it live in the client library.
#include "client/desktop_app.h"

int main(int argc, char** argv) { return torvinel::client::runDesktop(argc, argv); }
