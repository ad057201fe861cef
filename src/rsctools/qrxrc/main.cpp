/*
 * Runs one compilation with the process's arguments and returns its exit status.
 */
#include "rsctools/qrxrc/qrxrc.h"

int main(int count, char** words) { return qrx::rc::qrxrc_main(qrx::process_arguments(count, words)); }
