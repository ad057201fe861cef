#include "linker/qrxdf/qrxdf.h"

int main(int argc, char** argv) { return qrx::df::qrxdf_main(qrx::process_arguments(argc, argv)); }
