#include "rsctools/qrxrv/qrxrv.h"

int main(int argc, char** argv) { return qrx::rv::qrxrv_main(qrx::process_arguments(argc, argv)); }
