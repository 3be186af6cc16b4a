#include "launch.hpp"
#include "workspace/heap.hpp"

int main(int argc, char** argv) {
    // Before any thread starts: the audits' fresh memory in huge pages, as the command line has it.
    corvanel::restartWithHugePages(argv);
    return corvanel::host::runDesk(argc, argv);
}
