#include "rsctools/qrxtg/qrxtg.h"

int main(int count, char** words) { return qrx::tg::qrxtg_main(qrx::process_arguments(count, words)); }
