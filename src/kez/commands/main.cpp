/*
 * Passes the command line to kez_main and exits with its answer.
 */
#include "kez/commands/kez_main.h"

int main(int argc, char** argv) { return qrx::kez::kez_main(qrx::process_arguments(argc, argv)); }
