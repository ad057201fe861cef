/*
 * Passes the command line on and returns the compiler's exit status.
 */
#include "qrxcc/driver.h"

int main(int count, char** words) { return qrx::cc::qrxcc_main(qrx::process_arguments(count, words)); }
