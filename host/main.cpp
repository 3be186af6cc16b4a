#include "launch.hpp"

int main(int argc, char** argv) { return corvanel::host::runDesk(argc, argv); }
