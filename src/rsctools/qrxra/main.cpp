#include "rsctools/qrxra/qrxra.h"

int main(int argc, char** argv) { return qrx::ra::qrxra_main(qrx::process_arguments(argc, argv)); }
