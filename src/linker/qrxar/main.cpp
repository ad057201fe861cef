#include "linker/qrxar/qrxar.h"

int main(int argc, char** argv) { return qrx::ar::qrxar_main(qrx::process_arguments(argc, argv)); }
