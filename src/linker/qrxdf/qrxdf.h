// qrxdf, the interface compiler: a dynamic-load specification (".dls") becomes an interface file (".dlo").
#pragma once

#include "platform/process.h"

namespace qrx::df {

int qrxdf_main(Arguments arguments);

}  // namespace qrx::df
