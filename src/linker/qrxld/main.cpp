/*
 * Passes the command line to qrxld_main and returns its result as exit status.
 */
#include "linker/qrxld/qrxld.h"

int main(int argc, char** argv) { return qrx::ld::qrxld_main(qrx::process_arguments(argc, argv)); }
