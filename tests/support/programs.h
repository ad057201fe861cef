// The entries of all nine programs, for tests that run several of them in process.
#pragma once

#include "kez/commands/kez_main.h"
#include "linker/qrxar/qrxar.h"
#include "linker/qrxdf/qrxdf.h"
#include "linker/qrxld/qrxld.h"
#include "qrxcc/driver.h"
#include "rsctools/qrxra/qrxra.h"
#include "rsctools/qrxrc/qrxrc.h"
#include "rsctools/qrxrv/qrxrv.h"
#include "rsctools/qrxtg/qrxtg.h"
#include "support/scratch.h"
